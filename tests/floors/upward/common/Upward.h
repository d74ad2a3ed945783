#pragma once

// A header of the lowest floor that reaches for the main window.
#include "app/TfrmOrnalis.h"
