#pragma once

#include <QString>

// One answer of a network search: the address to connect to, the module's hardware address
// ("00-1a-2b-3c-4d-5e") and the kind of module ("LAN" or "WIFI").
struct FoundDevice
{
    QString IP;
    QString MAC;
    QString DevType;
};
