// The window of "pilehost show": the module's main dialog at full size in
// a main window of its own, with "OK" (calculate, save and close), "Speichern"
// (Ctrl+S) and "Abbrechen" below it, and the module's preview in a second
// window beside it, which goes with the first. Closing without saving asks
// when the input differs from what was last loaded or saved.
#pragma once
#include <QByteArray>
#include <QMainWindow>
#include <QRect>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

class QPushButton;
class QTimer;

namespace pile::host {

class Module;

// Where the main window and its preview go within a screen's available
// area, as frame rectangles: each no larger than the area, side by side
// when both fit beside each other. Else the main window goes to the
// area's top left corner and the preview over it, as large as it can be without
// meeting the places in `keep` (on the main window, relative to its
// frame's top left), beside or below them, as far right as it can;
// where no useful room is left, over the main window's right part.
// Neither leaves the area. `main` is where the main window is now.
struct WindowPlaces {
  QRect main;
  QRect preview;
};
WindowPlaces PlaceWindows(const QRect& available, const QRect& main, const QSize& preview,
                          const std::vector<QRect>& keep = {});

class ShowWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The module is loaded; the document is open and stays the caller's.
  ShowWindow(Module& module, TD_HANDLE doc, const std::string& path);
  ~ShowWindow() override;

  // Creates the module's dialog in the window and gives it the position;
  // false with the reason when the module refused. A position holding a
  // value that is no finite number is refused before any window opens,
  // with the calculation's message, and left as it is.
  bool Open(std::string& error);
  // For --grab, before Open: from now on every dialog that opens is
  // pictured into `dir` and closed, so that nothing waits on a box.
  void WatchModals(const std::filesystem::path& dir);
  // Collects the dialog ("GetData") and saves the file with its report; a
  // failure is shown with its reason and the window stays. A position the
  // user protected from writing, or that another program changed since it
  // was read, is not written: the window offers to save it under another
  // name ("Speichern unter"), which it then shows: beside a protected one a
  // name no file has is proposed; the position's own name, confirmed in
  // the file dialog, replaces the file. True when saved.
  bool Save();
  // The dialog collected into the document; true when its input differs
  // from the last load or save, or when results were calculated for an
  // input the stored ones were not.
  bool IsModified();
  // Shows the windows, chooses every tab of the preview and then of the
  // dialog in turn with a picture after each ("preview-tabN.png",
  // "tabN.png" in `dir`; a dialog that opens on the way is pictured as
  // "modal-N.png" and closed with Escape), then ends saved (`ok`) or as it
  // was, asking nothing; the words of every box closed unread go to
  // standard error, each line once, and so does the refusal of a
  // calculation the window refused (its list's words, as "calc" gives
  // them). Returns the exit status: 1 when a picture or the save failed,
  // the module showed an error on the way, or the position was saved
  // without results.
  int Grab(const std::filesystem::path& dir, bool ok);

  // The module's dialog window inside this one, and the dialog's handle.
  QWidget* DialogWindow() const;
  // The second window, and the module's preview inside it (null when the
  // module made none).
  QWidget* PreviewWindow() const { return m_pPreviewWindow; }
  QWidget* PreviewDialog() const;
  std::intptr_t Dialog() const { return m_Dialog; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* SaveButton() const { return m_pSave; }
  QPushButton* CancelButton() const { return m_pCancel; }
  // "Vorschau": the preview's window shown again, in front.
  QPushButton* PreviewButton() const { return m_pShowPreview; }
  void ShowPreview();
  // What the preview leaves visible on this window, relative to its
  // frame's top left: the title bar (once framed), the window's buttons
  // and status line, the tab row, the buttons of every page (those its
  // page shows), and where the page shown holds values (the value cells
  // of its grids, the entries of its lists, its fields, boxes and
  // choices).
  std::vector<QRect> KeptVisible() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  // The first showing places both windows on the screen and shows the
  // preview.
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // The dialog collected, the position calculated where its results or
  // its report are not those of its input (as "calc" calculates it), then
  // saved with them, and the window closed.
  void OnOk();
  // The calculation before the save of "OK", the dialog collected: true
  // to save. Where it leaves the position without results (refused) or
  // without its report, says so and why and lets the engineer go back
  // instead (SaveWithoutAccepted). Nothing is calculated for an input the
  // engineer chose to save without results.
  bool CalculatedToSave();
  // Saves the position as collected (Save without collecting).
  bool Write();
  // Both windows wholly on the screen, with their frames as far as known
  // (PlaceWindows).
  void PlaceOnScreen();
  // The keyboard starts on the first field of the page shown (on "OK" a
  // stray Space would save and close).
  void FocusFirstField();
  // "OK" with an input whose calculation is refused (a name no table
  // defines, a value missing, the solver's refusal): the position would be
  // saved without results. Says so and why (a box of this object name
  // "SaveWithoutResults") and lets the engineer go back instead; true to
  // save. True without asking where the input is not refused.
  bool SaveWithoutResultsAccepted();
  // "NAME wird WITHOUT gespeichert." and why, in a box of the object name
  // `boxName`: true when the engineer chose `saveText` rather than going
  // back to the input.
  bool SaveWithoutAccepted(const QString& boxName, const QString& without, const QString& why,
                           const QString& saveText);
  // The message of the position's result where it refuses the input as it
  // stands (the dialog collected before); empty otherwise.
  QString Refusal();
  // Says why the position is not saved in its place (a box of this
  // object name, `hint` what the engineer may do) and offers another name:
  // its own, or with `bFreeName` one beside it that no file has.
  bool SaveAs(const QString& boxName, const QString& why, const QString& hint, bool bFreeName = false);
  void ShowSaveFailure(const std::string& path);
  // The state just saved is the one to compare with and to go back to.
  void Saved();
  // The titles of both windows name the position's file.
  void SetTitles();
  // What the question before closing compares: the input as the engineer
  // gave it, and whether the results are those of the input.
  struct State {
    QByteArray input;
    bool resultsCurrent = false;
  };
  State Current() const;
  void GrabModal();
  // A line of the run on standard error, as the program's own, each once
  // however often it is said (a box that opens at each calculation).
  void Say(const std::string& line);
  // Chooses every tab of the dialog's tab bar, picturing `window` after
  // each as PREFIXtabN.png; false when a picture was not written.
  bool GrabTabs(QWidget* dialog, QWidget* window, const std::string& prefix);

  Module& m_Module;
  TD_HANDLE m_hDoc;
  std::string m_strPath;
  std::intptr_t m_Dialog = 0;
  QWidget* m_pArea = nullptr;
  QWidget* m_pPreviewWindow = nullptr;  // a child window: it goes with this one
  QWidget* m_pPreviewArea = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pSave = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pShowPreview = nullptr;
  // The preview's size, where the screen has room for it.
  QSize m_PreviewWanted{700, 560};
  bool m_bShown = false;
  State m_Saved;  // at the last load or save
  bool m_bAskOnClose = true;
  // Off for --grab: its pictures show the windows at their own size.
  bool m_bFitToScreen = true;
  bool m_bClosingSaved = false;
  // --grab: where modals are pictured and how many so far.
  std::filesystem::path m_GrabDir;
  int m_nModals = 0;
  bool m_bErrorShown = false;
  std::set<std::string> m_Said;
  QTimer* m_pModalWatch = nullptr;
};

}  // namespace pile::host
