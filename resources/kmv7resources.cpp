/*
 * Registers the kmv7 image and translation resources compiled into the library.
 */
#include "kmv7resources.h"

#include <QtGlobal>

void initKmv7Resources()
{
    Q_INIT_RESOURCE(kmv7);
    Q_INIT_RESOURCE(kmv7_translations);
}
