/*
 * Asks the control for its handle on each call, so none is cached here.
 */
#include "TControlCanvas.h"

#include "TApplication.h"
#include "TWinControl.h"

TNativeSurface TControlCanvas::Surface() { return WindowSystem().WindowSurface(FControl->Handle()); }

TNativeWindow TControlCanvas::Window() { return FControl->Handle(); }
