// AUTOUIC generates a form's header for the sources that include it; this one makes the library
// generate ui_mainwindow.h for its users, and compile it once on its own.
#include "ui_mainwindow.h"
