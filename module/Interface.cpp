// interfaceFunc: the module's one entry point. It reads the command and its
// typed parameters from the call document, checks them and carries the
// command out on the main dialog's position or on a temporary one.
#include <fmt/printf.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "progdb/CallDocument.h"
#include "platform/choice/Choice.h"
#include "platform/macros/MacroRun.h"
#include "module/HostTypes.h"
#include "gui/pile/LiveDialogs.h"
#include "platform/base/PathEdge.h"
#include "gui/pile/PileDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PilePreviewDlg.h"
#include "gui/pile/dialog_ids.h"
#include "module/Startup.h"

namespace {

using Value = std::intptr_t;

struct Command {
  const char* name;
  int count;
  // Required type names in parameter order; null: any type.
  std::array<const char*, 4> types;
};

// In the order they are tested.
constexpr Command kCommands[] = {
    {"PreTranslateMessage", 1, {"MSG*"}},
    {"CreateInputDlg", 1, {"CWnd*"}},
    {"CreatePreviewDlg", 3, {"CWnd*", "CWnd*", "BOOL"}},
    {"SetData", 2, {"CWnd*", "int"}},
    {"GetData", 2, {"CWnd*", "int"}},
    {"CreateEmptyDoc", 1, {"CWnd*"}},
    {"SilentCalc", 1, {"int"}},
    {"Annotation", 3, {"CWnd*", "CString*", "BOOL"}},
    {"PosAnnotation", 3, {"CWnd*", "CString*", "BOOL"}},
    {"RegisterShowRtfTip", 1, {"TYPE_SHOWRTFTIP"}},
    {"CanExportTo", 2, {"vecExportToStruct*", nullptr}},
    {"Export", 4, {"int", "CString*", "CString*", "CString*"}},
};

void Log(const std::string& text) { pile::choice::Log(text); }

template <typename T>
T* Pointer(Value v) {
  return reinterpret_cast<T*>(v);
}

TD_HANDLE Handle(Value v) {
  // A document handle is a 32-bit number; anything wider names none.
  return (v > 0 && v <= static_cast<Value>(UINT32_MAX)) ? static_cast<TD_HANDLE>(v) : 0;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

Value SetData(CPileDlg& dlg, TD_HANDLE doc) {
  dlg.OnHostSetData(doc);
  return 1;
}

Value GetData(CPileDlg& dlg, TD_HANDLE doc) {
  dlg.OnHostGetData(doc);
  return 1;
}

// The host's widget behind a window value: one of the application's
// widgets (compared, never dereferenced before), else null.
QWidget* HostWidget(void* parent) {
  if (!parent || !QApplication::instance()) return nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (static_cast<void*>(w) == parent) return w;
  return nullptr;
}

// The main dialog. Its window is built only inside the host's application
// and only into a parent that is one of its widgets; otherwise the dialog
// works without a window.
Value CreateInputDlg(void* parent) {
  auto* dlg = new CPileDlg();
  QWidget* host = HostWidget(parent);
  if (host && dlg->Create(IDD_PILE_DLG, host)) dlg->GetWindow()->show();
  return reinterpret_cast<Value>(dlg);
}

// The preview of a live main dialog in a live widget of the host, linked
// with the dialog's position; 0 and nothing made otherwise. The host's
// BOOL is left as it is.
Value CreatePreviewDlg(void* parent, void* mainDlg) {
  CPileDlg* dlg = pile::dialogs::FindMainDialog(mainDlg);
  QWidget* host = HostWidget(parent);
  if (!dlg || !host) return 0;
  CPilePreviewDlg* preview = CPilePreviewDlg::CreateFor(*dlg, host);
  return reinterpret_cast<Value>(preview);
}

// A new document with the defaults of a position of the dialog's program,
// without touching the position the dialog holds.
Value CreateEmptyDoc(CPileDlg& dlg) {
  const CPileData& shown = dlg.GetData();
  CPileData fresh;
  fresh.m_strProgName = shown.m_strProgName.empty() ? "PILE" : shown.m_strProgName;
  fresh.m_strModuleName = shown.m_strModuleName.empty() ? "G1" : shown.m_strModuleName;
  fresh.SetDefaults();
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  if (doc) fresh.WriteData(doc);
  return doc;
}

// Lets every question of a run go to the log with its answer for a run
// without a user, also where the dialogs show real windows.
class WithoutUser {
 public:
  WithoutUser() : previous_(pile::choice::SetHandler(nullptr)) {}
  ~WithoutUser() { pile::choice::SetHandler(previous_); }
  WithoutUser(const WithoutUser&) = delete;
  WithoutUser& operator=(const WithoutUser&) = delete;

 private:
  pile::choice::Handler* previous_;
};

// 1 when the position has a current result and its report afterwards; a
// position without one is not to be saved, and nothing of its report waits
// to be saved with it.
Value SilentCalc(TD_HANDLE doc) {
  if (!TREEDOC_GetRootElement(doc)) {
    Log("SilentCalc: das übergebene Handle nennt kein Dokument");
    return 0;
  }
  const WithoutUser noDialogs;
  auto data = std::make_unique<CPileData>();
  data->m_hDoc = doc;
  data->ReadData(doc);
  data->CalcAndExport();
  // A report that could not be written said so itself.
  if (data->HasCurrentResult() && data->GetOutputError().empty()) return 1;
  TREEDOC_DropDocFile(doc, data->GetOutputFileName().c_str());
  if (data->GetOutputError().empty() && data->HasCalculatedResult())
    Log("Berechnung nicht übernommen: die Eingabe hat sich nach der Berechnung geändert, die Ergebnisse gehören "
        "nicht zu ihr.");
  return 0;
}

Value Annotation(CPileDlg& dlg, std::string* text, Value set) {
  if (!text) return 0;
  CPileData& data = dlg.GetData();
  if (set)
    data.SetAnnotation(dlg.GetCurSel(), *text);
  else
    data.GetAnnotation(dlg.GetCurSel(), text);
  return 1;
}

Value PosAnnotation(CPileDlg& dlg, std::string* text, Value set) {
  if (!text) return 0;
  if (set)
    dlg.GetData().m_strPosDesc = *text;
  else
    *text = dlg.GetData().m_strPosDesc;
  return 1;
}

Value CanExportTo(vecExportToStruct* targets) {
  if (!targets) return 0;
  targets->clear();
  for (const char* variant : {"G1", "G2", "G3"}) targets->push_back({"PILE", variant});
  return 1;
}

// The source written as another variant into a new document under the
// target path; 1 when the variant is one of this module's.
Value Export(TD_HANDLE source, const std::string* module, const std::string* variant, const std::string* target) {
  if (!module || !variant || !target) return 0;
  // A target that cannot be written is refused before anything is made
  // (a save would replace a dangling or looping link by a file).
  if (const std::string why = pile::WritableFileProblem(*target); !why.empty()) {
    Log("Export: " + *target + ": " + why);
    return 0;
  }
  const TD_HANDLE doc = TREEDOC_CreateDoc(target->c_str());
  if (!doc) return 0;
  Value result = 0;
  {
    auto data = std::make_unique<CPileData>();
    data->m_hDoc = doc;
    data->ReadData(source);
    const std::string key = Upper(*module + *variant);
    for (const char* v : {"G1", "G2", "G3"}) {
      if (key == std::string("PILE") + v) {
        data->m_strModuleName = v;
        result = 1;
      }
    }
    // The file says the system the variant calculates (G1 the cantilever,
    // G3 the free support), not the one of the source.
    data->ApplyVariantRules();
    data->WriteData(doc);
    if (!TREEDOC_SaveDocAs(doc, target->c_str())) {
      Log("Export: " + *target + " kann nicht geschrieben werden: " + TREEDOC_GetSaveError(doc));
      result = 0;
    }
  }
  // The handle is not returned to the host, so the module closes it.
  TREEDOC_CloseDoc(doc);
  return result;
}

Value Dispatch(TD_HANDLE call) {
  const std::string action = GetActionName(call);
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (action == c.name) command = &c;
  if (!command) {
    TD_HANDLE root = TREEDOC_GetRootElement(call);
    if (root && TREEDOC_GetInt(root, "NotImplementedWarning"))
      pile::choice::MessageBox(fmt::sprintf("Funktion '%s' nicht implementiert!", action), "",
                               pile::choice::MB_OK);
    return 0;
  }
  if (GetActionParamCount(call) != command->count) {
    pile::choice::MessageBox("Wrong number of parameters!", "", pile::choice::MB_OK);
    return 0;
  }
  std::vector<Value> p(static_cast<size_t>(command->count), 0);
  for (int i = 0; i < command->count; ++i) {
    std::string type;
    GetActionParam(call, i, &type, &p[static_cast<size_t>(i)]);
    const char* wanted = command->types[static_cast<size_t>(i)];
    if (wanted && type != wanted) {
      pile::choice::MessageBox("Type mismatch!", "", pile::choice::MB_OK);
      return 0;
    }
  }

  const std::string name = command->name;
  if (name == "PreTranslateMessage") return g_App().PreTranslateMessage(Pointer<void>(p[0]));
  if (name == "CreateInputDlg") return CreateInputDlg(Pointer<void>(p[0]));
  if (name == "CreatePreviewDlg") return CreatePreviewDlg(Pointer<void>(p[0]), Pointer<void>(p[1]));
  if (name == "SilentCalc") return SilentCalc(Handle(p[0]));
  if (name == "RegisterShowRtfTip") {
    g_ShowRtfTip = reinterpret_cast<ShowRtfTipFunc>(p[0]);
    return 1;
  }
  if (name == "CanExportTo") return CanExportTo(Pointer<vecExportToStruct>(p[0]));
  if (name == "Export")
    return Export(Handle(p[0]), Pointer<std::string>(p[1]), Pointer<std::string>(p[2]), Pointer<std::string>(p[3]));

  // The rest act on a main dialog: only on a live one of this module.
  CPileDlg* dlg = pile::dialogs::FindMainDialog(Pointer<void>(p[0]));
  if (!dlg) return 0;
  if (name == "SetData") return SetData(*dlg, Handle(p[1]));
  if (name == "GetData") return GetData(*dlg, Handle(p[1]));
  if (name == "CreateEmptyDoc") return CreateEmptyDoc(*dlg);
  if (name == "Annotation") return Annotation(*dlg, Pointer<std::string>(p[1]), p[2]);
  if (name == "PosAnnotation") return PosAnnotation(*dlg, Pointer<std::string>(p[1]), p[2]);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t interfaceFunc(TD_HANDLE callDocument) {
  // Nothing that goes wrong inside may reach the host as a crash or pass
  // for success.
  try {
    EnsureModuleStarted();
    // One command of the host: its macro runs share one time.
    const pile::macros::CommandBudget macroTime;
    return Dispatch(callDocument);
  } catch (const std::bad_alloc&) {
    Log("Befehl abgebrochen: nicht genug Arbeitsspeicher");
  } catch (const std::exception& e) {
    Log(std::string("Befehl abgebrochen: interner Fehler (") + e.what() + ")");
  } catch (...) {
    Log("Befehl abgebrochen: unbekannter interner Fehler");
  }
  return 0;
}
