// The places the reference of the position file's input
// (examples/position-input.md) names are the window's: each window name of
// its tables ("Geometrie, Anker, Neigung") is a tab of the main dialog, or
// a dialog a page opens (by its title or the button that opens it), with
// every further part shown there as the window shows it (a group's title,
// a table's heading or row, a field's label, a check box); a name under
// each standard names the standards as the settings page does; and each
// steel grade the reference lists by its code is an entry of the
// window's list.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <variant>

#include "gui/framework/ModalScript.h"
#include "gui/loads/LKDlg.h"
#include "gui/pile/PileAusgDlg.h"
#include "gui/pile/PileDlgWindow.h"
#include "gui/pile/PileGeomAnkerDlg.h"
#include "gui/pile/PileTeilDlg.h"
#include "gui/pile/tests/DialogTestSupport.h"
#include "gui/framework/TabCtrl.h"
#include "grid/GridCtrl.h"
#include "platform/richedit/MarkupRtf.h"
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"
#include "host/tests/InputReference.h"

using namespace dlgtest;

namespace {

// A text as the window shows it, read as one line: the mnemonic's "&" and
// line breaks left out, blanks taken once, a label's closing colon too;
// a letter and its subscript ("δa", "γ feucht") without a blank between,
// and the symbol font's "ϕ" as the "φ" it is.
std::string Shown(const QString& text) {
  QString s = text;
  s.replace(QChar(0x03D5), QChar(0x03C6));
  s.replace(QRegularExpression(QStringLiteral("([α-ω]) ")), QStringLiteral("\\1"));
  s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  s = s.simplified();
  // A row's number "1." as "1".
  if (s.endsWith(QLatin1Char(':')) || QRegularExpression(QStringLiteral("^[0-9]+\\.$")).match(s).hasMatch()) s.chop(1);
  return s.toStdString();
}

// A table cell's text as it shows it: its mark-up ("\symbol g\symbol0\sub
// feucht") drawn as the letters it stands for ("γfeucht", the subscript
// after a blank: "γ feucht").
std::string CellText(const std::string& markup) {
  if (markup.find('\\') == std::string::npos) return Shown(QString::fromStdString(markup));
  const rtf::Document d = rtf::Read(richedit::BuildMarkupRtf(markup, "", 0, 0, 0));
  std::string text;
  for (const rtf::Block& block : d.body)
    if (const auto* p = std::get_if<rtf::Paragraph>(&block))
      for (const rtf::Run& run : p->runs) {
          if (!d.IsSymbolFont(run.format.font)) {
          text += run.text;
          continue;
        }
        // A symbol font's codes are its letters.
        for (const char c : run.text) rtf::AppendUtf8(text, rtf::SymbolToUnicode(static_cast<unsigned char>(c)));
      }
  return Shown(QString::fromStdString(text));
}

// Every text a window shows: labels, group titles, buttons and check
// boxes, tab titles, list entries, and every cell of its tables with the
// entries of their lists.
void Collect(QWidget* window, std::set<std::string>& out) {
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    if (auto* l = qobject_cast<QLabel*>(w)) out.insert(Shown(l->text()));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out.insert(Shown(b->text()));
    if (auto* g = qobject_cast<QGroupBox*>(w)) out.insert(Shown(g->title()));
    if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i) out.insert(Shown(t->tabText(i)));
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) out.insert(Shown(c->itemText(i)));
    if (auto* grid = dynamic_cast<CGridCtrl*>(w)) {
      auto* lists = dynamic_cast<CTEVOGridCtrl*>(w);
      for (int row = 0; row < grid->GetRowCount(); ++row)
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
          out.insert(CellText(grid->GetItemText(row, col)));
          std::vector<std::string> options;
          if (lists) lists->GetComboOptions(row, col, options);
          for (const std::string& o : options) out.insert(Shown(QString::fromStdString(o)));
        }
    }
  }
}

class InputReferenceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSolver();
    InstallCatalogue();
  }

  // The title and the texts of a dialog of a page, run on the position
  // and closed.
  struct Opened {
    std::string title;
    std::set<std::string> texts;
  };
  Opened Run(CDlgBase& dlg, const char* form) {
    Opened opened;
    ModalScript script;
    script.Expect(form, [&opened](QWidget* w) {
      opened.title = Shown(w->windowTitle());
      Collect(w, opened.texts);
      ModalScript::Key(Qt::Key_Escape)(w);
    });
    dlg.DoModal();
    return opened;
  }
};

TEST_F(InputReferenceWindow, EveryNameIsWhatTheWindowShows) {
  // A G3 position with a layer and a load: every page's tables hold rows.
  const TD_HANDLE doc = BuildPosition(7, "referenz.kvx", [](CPileData& d) { d.m_strModuleName = "G3"; });
  auto shown = ShowMain(doc);
  SpyDlg& dlg = *shown->dlg;
  CPileData& data = dlg.GetData();
  // The places by the names the first part of a window name gives them.
  std::map<std::string, std::set<std::string>> places;
  CPileDlgWindow* wnd = dlg.GetWindow();
  for (int tab = 0; tab < 5; ++tab) {
    ClickTab(dlg, tab);
    Collect(wnd->Page(tab), places[Shown(wnd->TabCtrl()->GetItemText(tab))]);
  }

  // The dialogs of the pages.
  std::vector<Opened> dialogs;
  const auto add = [&](CDlgBase& d, const char* form) {
    if (auto* pile = dynamic_cast<CDlgBasePile*>(&d)) pile->SetData(&data);
    dialogs.push_back(Run(d, form));
  };
  {
    CPileGeomAnkerDlg d;
    add(d, "IDD_PILE_GEOM_ANKER");
  }
  // The partial factors' columns under each standard.
  for (const int norm : {7, 8}) {
    data.m_nNorm = norm;
    CPileTeilDlg d;
    add(d, "IDD_PILE_TEIL");
  }
  {
    CPileAusgVerdDlg d;
    add(d, "IDD_PILE_AUSG_VERD");
  }
  {
    CPileAusgDlg d;
    add(d, "IDD_PILE_AUSG");
  }
  {
    CPileAusgTgfDlg d;
    add(d, "IDD_PILE_AUSG_TGF");
  }
  {
    CLKDlg d;
    d.SetLKData(&data.m_LKData);
    add(d, "IDD_LK_DLG");
  }
  // Each known by its title and by the button of a page that opens it.
  const std::map<std::string, std::string> openers = {
      {"Angaben für die tiefe Gleitfuge", "Ankerangaben für die tiefe Gleitfuge"},
      {"Teilsicherheitsbeiwerte auf Widerstandsseite", "Teilsicherheitsbeiwerte"},
      {"Verdichtungserddruck", "Verdichtungserddruck"},
      {"Ausgabesteuerung", "Ausgabe"},
      {"Ausgabesteuerung zur tiefen Gleitfuge", "tiefe Gleitfuge"},
      {"Einwirkungen definieren", "Einwirkungen definieren"},
  };
  std::set<std::string> onPages;
  for (const auto& [title, page] : places) onPages.insert(page.begin(), page.end());
  for (const Opened& o : dialogs) {
    SCOPED_TRACE(o.title);
    ASSERT_TRUE(openers.count(o.title));
    EXPECT_TRUE(onPages.count(openers.at(o.title))) << "no page opens it";
  }

  const std::string text = pile::test::reference::Text(PILE_SOURCE_DIR);
  const std::regex alternatives("(.*) \\(Vorschrift ([^)]*)\\) bzw\\. (.*) \\(([^)]*)\\)");
  int checked = 0;
  for (const std::vector<std::string>& cells : pile::test::reference::Rows(text)) {
    std::string window = cells.back();
    SCOPED_TRACE(window);
    if (window == "–") continue;
    std::vector<std::string> names;
    std::smatch m;
    if (std::regex_match(window, m, alternatives)) {
      // A name under each standard of the settings page.
      for (const std::string& standard : {m[2].str(), m[4].str()}) EXPECT_TRUE(places["Steuerwerte"].count(standard));
      const std::string first = m[1];
      names = {first, first.substr(0, first.rfind(", ") + 2) + m[3].str()};
    } else {
      names = {window};
    }
    // The steel grades by their codes, as the window's list shows them.
    if (cells[1] == "stahlguete") {
      const std::string& allowed = cells[cells.size() - 2];
      const std::regex grade("(\\d+) = ([^,;]+)");
      int codes = 0;
      for (auto g = std::sregex_iterator(allowed.begin(), allowed.end(), grade); g != std::sregex_iterator(); ++g) {
        EXPECT_TRUE(places["Geometrie"].count((*g)[2])) << (*g)[2];
        ++codes;
      }
      EXPECT_EQ(codes, 5);
    }
    for (std::string name : names) {
      // The row of a table by its number, as the table numbers it.
      for (const char* entry : {"Schicht n", "Last n", "Zeile n", "Zeile idx + 1"})
        if (const size_t at = name.find(entry); at != std::string::npos) name.replace(at, std::strlen(entry), "1");
      std::vector<std::string> parts;
      for (size_t at = 0;;) {
        const size_t comma = name.find(", ", at);
        parts.push_back(name.substr(at, comma - at));
        if (comma == std::string::npos) break;
        at = comma + 2;
      }
      // The tab, or the dialog by its title or the text of its button.
      std::set<std::string> where;
      if (places.count(parts[0])) where = places[parts[0]];
      bool found = places.count(parts[0]) != 0;
      for (const Opened& o : dialogs) {
        if (parts[0] != o.title && parts[0] != openers.at(o.title)) continue;
        found = true;
        where.insert(o.texts.begin(), o.texts.end());
      }
      EXPECT_TRUE(found) << parts[0] << " is no tab and no dialog of the window";
      for (size_t i = 1; i < parts.size(); ++i)
        EXPECT_TRUE(where.count(Shown(QString::fromStdString(parts[i])))) << "“" << parts[i] << "” is not shown";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
