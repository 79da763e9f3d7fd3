// Start-up: from the toolkit's hand-over to the message loop.
#include "app/startup.h"

#include "app/main_window.h"
#include "forms/form.h"
#include "forms/run_time.h"
#include "skin/core/drawing_resources.h"
#include "skin/engine/skin_objects.h"

int ProgramMain() {
  skin::CreateSkinObjects();
  // Registered before any resource is built, so whatever start-up got to is
  // released at the end.
  forms::RegisterExitRoutine(skin::ReleaseSkinObjects);
  skin::InitDrawingResources();
  forms::LoadForm(MainWindowForm());
  forms::RunMessageLoop();
  return 0;
}
