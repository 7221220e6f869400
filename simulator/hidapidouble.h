#pragma once

#include <QString>

class cSimDevice;

// Control of the hidapi test double: a static library (kmv7_hidapi_double) that implements the
// hidapi C functions of <hidapi/hidapi.h> and is linked into test programs in place of
// hidapi-hidraw. The USB link under test calls the C functions as it would on a real machine;
// the test plugs a simulated device in, turns the knobs below and reads the call counters.
//
// The double presents one KMV-7: vendor 0x22F1, product 0x0EA9 while its application runs and
// 0x0EAA while its bootloader runs. A reboot of the device unplugs it (open handles fail their
// reads and writes) and plugs it in again with the product id of its new mode. hid_write takes
// exactly 65-byte output reports with report id 0; hid_read returns 64-byte input reports without
// a report id, each answer line starting in a report of its own unless the device packs them.
//
// All functions are thread-safe: the link reads from its own thread while the GUI thread writes.
// attach(), detach() and reset() belong in the thread the device lives in, with no thread inside
// a hid_ call. Handles stay valid memory for the whole run, so a call on a closed handle is
// counted, never a crash.
namespace HidapiDouble {

constexpr unsigned short VendorId = 0x22F1;
constexpr unsigned short ApplicationProductId = 0x0EA9;
constexpr unsigned short BootloaderProductId = 0x0EAA;
constexpr int OutputReportSize = 65; // report id 0 and 64 data bytes
constexpr int InputReportSize = 64;
constexpr int BlockedWriteLimitMs = 5000; // a blocked write gives up after this, so tests end
constexpr int MaxQueuedInputReports = 4096;
constexpr const char *DevicePath = "/dev/hidraw-kmv7-sim";

struct CallCounts
{
    int init = 0;
    int exit = 0;
    int enumerate = 0;
    int freeEnumeration = 0;
    int open = 0;
    int setNonblocking = 0;
    int write = 0;
    int read = 0; // hid_read
    int readTimeout = 0; // hid_read_timeout
    int close = 0;
    int error = 0;
    int other = 0; // every other hidapi function (harmless stubs)

    int emptyReads = 0; // reads that returned 0 at once (non-blocking, nothing pending)
    int rejectedWrites = 0; // writes refused for their size or report id
    int useAfterClose = 0; // calls with a handle that was closed (or never opened)
    int callsAfterExit = 0; // calls other than hid_init after hid_exit, a second hid_exit too
    int overlappingCalls = 0; // a call on a handle while another thread was inside a call on it
    int droppedInputReports = 0; // input reports lost because nobody read them
    int openHandles = 0; // opened and not yet closed
    int openEnumerations = 0; // lists from hid_enumerate not yet freed
};

enum NullStrings {
    NoNullStrings = 0,
    NullSerialNumber = 1,
    NullManufacturer = 2,
    NullProduct = 4,
    AllNullStrings = 7
};

// Plugs `device` in (its mode decides the product id); replaces a device attached before.
void attach(cSimDevice *device);
void detach();
void plugIn();
void unplug(); // open handles fail from now on; the device stays away until plugIn()
bool isPlugged();
unsigned short productId();

// --- Fault knobs ---
// hid_enumerate reports NULL for the chosen descriptor strings (a combination of NullStrings).
void setNullStrings(int which);
// hid_open fails and hid_error(NULL) says why; without a text, what hidraw says when a udev
// rule is missing ("Failed to open a device with path '...': Permission denied").
void setFailOpen(bool fail, const QString &error = QString());
void setFailRead(bool fail);
void setFailWrite(bool fail);
// hid_write waits until the knob is cleared, the device goes away or BlockedWriteLimitMs pass.
void setBlockWrites(bool block);
// hid_open makes the device print "HID now connected".
void setAnnounceHidConnect(bool announce);

CallCounts counts();
void resetCounts();
// Detaches the device, closes every handle, clears every knob and counter.
void reset();

} // namespace HidapiDouble
