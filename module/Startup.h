// The module's application object and start-up.
#pragma once

// The application object. There is no message loop of the module's own:
// the host's messages are not pre-translated here.
class CDlgPileApp {
 public:
  int PreTranslateMessage(void* /*msg*/) { return 0; }
};

CDlgPileApp& g_App();

// Builds the module's global objects on the first call; later calls do
// nothing.
void EnsureModuleStarted();
