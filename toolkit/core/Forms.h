#pragma once
// Everything a program's units include: the application and the components.
#include "Colors.h"
#include "Exception.h"
#include "TApplication.h"
#include "TButton.h"
#include "TForm.h"
#include "TImage.h"
#include "TMouse.h"
