// Everything the window module offers, for code that wants all of it.
#pragma once

#include "calcbutton.h"
#include "commands.h"
#include "history.h"
#include "numbertext.h"
#include "pickmode.h"
#include "settings.h"
#include "themes.h"
#include "window.h"
