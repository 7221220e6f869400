#pragma once

// The images, the icon and the translations live in a static library, whose resource registration
// the linker drops unless someone refers to it: call this once before the first form is built.
void initKmv7Resources();
