#pragma once

// The images and the icon live in a static library, whose resource registration the linker drops
// unless someone refers to it: call this once before the first form is built.
void initKmv7Resources();
