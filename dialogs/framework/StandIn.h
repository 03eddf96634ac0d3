// Dialogs of the module that are not built yet. Each is declared under its
// own name where it will live and runs as this stand-in: DoModal logs the
// dialog, tells the user that it is not available yet and answers
// IDCANCEL, so whatever its caller does after any close still runs.
#pragma once

class CBaseData;
class QWidget;

class CDlgStandIn {
 public:
  CDlgStandIn(const char* className, QWidget* parent) : m_szClassName(className), m_pParentWnd(parent) {}
  virtual ~CDlgStandIn() = default;

  virtual void SetData(CBaseData* data) { m_pStandInData = data; }
  int DoModal();
  const char* RuntimeClassName() const { return m_szClassName; }

 protected:
  const char* m_szClassName;
  QWidget* m_pParentWnd;             // not owned
  CBaseData* m_pStandInData = nullptr;  // not owned
};

// Declared here while it was a stand-in; its callers may still look for it here.
#include "DlgAllg.h"
