#pragma once

// Sets the application style that the form's style sheets were drawn for: Qt's built-in
// "Windows" style. Under the style sheets a spin box or time edit has a border of its own, and
// Qt's default style on Linux then draws its step buttons without arrows. The program calls it
// once the application object exists, before any window is built.
void installFormStyle();
