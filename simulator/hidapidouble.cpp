// The hidapi test double: the C functions of hidapi over a simulated KMV-7. Everything the
// functions share is guarded by one mutex; waiting reads and blocked writes wait on one condition
// variable that every change of the device or of a handle wakes.
#include "hidapidouble.h"

#include "csimdevice.h"
#include "csimframer.h"

#include <hidapi.h>

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The handle object behind hidapi's hid_device; instances are owned by State::handles, and every
// field is read and written under the state mutex.
struct hid_device_
{
    // When this differs from State::generation the handle counts as unplugged: writes fail, and
    // reads fail once its queue is empty.
    unsigned long long generation = 0; // the plug-in the handle was opened on
    bool closed = false;
    // Set by hid_set_nonblocking; hid_read turns it into a timeout of 0 instead of an endless
    // wait.
    bool nonblocking = false;
    // Filled by deliverInput up to MaxQueuedInputReports, and read oldest first by readReport.
    std::deque<QByteArray> input;
    // What hid_error returns for this handle; when empty it reads as "Success".
    std::wstring error;
    // activeCalls and activeThread let CallGuard see a second thread entering a call on the same
    // handle.
    int activeCalls = 0;
    std::thread::id activeThread;
};

namespace {

using namespace HidapiDouble;
using Clock = std::chrono::steady_clock;

const wchar_t *const Manufacturer = L"KMV";

struct State
{
    std::mutex mutex;
    // Every wait in readReport and hid_write goes back to re-checking its condition after a wake,
    // so a spurious wake only loops.
    std::condition_variable changed;

    cSimDevice *device = nullptr; // cleared by the device's destroyed() under the mutex
    QPointer<cSimFramer> framer; // child of the device, lives in its thread
    // Made by attach and cut by detach, outside the mutex.
    QList<QMetaObject::Connection> connections;
    // Only true while device is set: setPlugged and attach both make sure of this.
    bool plugged = false;
    unsigned short productId = ApplicationProductId;
    // Bumped by every attach, detach and plug change. For example, a handle opened at generation 3
    // stays dead after unplug (4) and plugIn (5).
    unsigned long long generation = 0;
    std::wstring serial;

    // Never freed, so that a late call with a closed handle reads valid memory.
    std::vector<std::unique_ptr<hid_device>> handles;
    // What hid_error(nullptr) returns; it is set by failed opens and cleared by a successful one.
    std::wstring globalError;
    // Set by hid_exit and cleared by hid_init and reset; every call in between is counted in
    // callsAfterExit.
    bool exited = false;

    // A mask of the Null* flags; hid_enumerate gives nullptr for each string whose flag is set.
    int nullStrings = NoNullStrings;
    bool failOpen = false;
    std::wstring failOpenError;
    bool failRead = false;
    bool failWrite = false;
    bool blockWrites = false;
    // When set, hid_open makes the device send HidConnectedLine in its own thread.
    bool announceHidConnect = false;

    CallCounts counts;
};

State &state()
{
    // A function-local static, so it is built on first use with thread-safe initialisation.
    static State s;
    return s;
}

unsigned short productIdFor(cSimDevice::Mode mode)
{
    return mode == cSimDevice::BootloaderMode ? BootloaderProductId : ApplicationProductId;
}

// Every hidapi entry point but hid_init notes a call made after hid_exit.
void noteCall(State &s, int CallCounts::*counter)
{
    // The pointer-to-member picks the counter, for example &CallCounts::write.
    ++(s.counts.*counter);
    if (s.exited)
        ++s.counts.callsAfterExit;
}

bool isOpen(State &s, hid_device *dev)
{
    // A pointer that was never handed out is not found and is never dereferenced.
    for (const auto &handle : s.handles) {
        if (handle.get() == dev)
            return !dev->closed;
    }
    return false;
}

// A handle that was closed, or never handed out, is counted and refused.
bool usable(State &s, hid_device *dev)
{
    if (dev && isOpen(s, dev))
        return true;
    // A null handle is counted here too.
    ++s.counts.useAfterClose;
    return false;
}

bool connected(const State &s, const hid_device *dev)
{
    return s.device && s.plugged && !dev->closed && dev->generation == s.generation;
}

// Marks a handle busy for one call and notes another thread already inside a call on it.
class CallGuard
{
public:
    CallGuard(State &s, hid_device *dev)
        : mDev(dev)
    {
        // Re-entry by the same thread is not counted. Since readReport waits with the lock
        // released while its guard lives, a call on the same handle from another thread during a
        // blocking read is counted.
        if (mDev->activeCalls > 0 && mDev->activeThread != std::this_thread::get_id())
            ++s.counts.overlappingCalls;
        ++mDev->activeCalls;
        mDev->activeThread = std::this_thread::get_id();
    }
    ~CallGuard() { --mDev->activeCalls; }
    CallGuard(const CallGuard &) = delete;
    CallGuard &operator=(const CallGuard &) = delete;

private:
    hid_device *mDev;
};

wchar_t *copyOf(const std::wstring &text)
{
    // calloc zero-fills, so the extra element is the terminator; hid_free_enumeration frees the
    // copy with std::free.
    auto *copy = static_cast<wchar_t *>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    std::wmemcpy(copy, text.c_str(), text.size());
    return copy;
}

std::wstring productName(unsigned short productId)
{
    return productId == BootloaderProductId ? L"KMV-7 Bootloader" : L"KMV-7";
}

// The device's answer bytes, as input reports of 64 bytes with zero padding.
void deliverInput(const QByteArray &chunk)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // With a chunk of InputReportSize + 10 bytes, the first report is full and the second holds 10
    // bytes followed by zeros.
    for (int offset = 0; offset < chunk.size(); offset += InputReportSize) {
        QByteArray report = chunk.mid(offset, InputReportSize);
        report.append(QByteArray(InputReportSize - report.size(), '\0'));
        // Each connected handle gets its own copy. A handle with a full queue counts one drop, and
        // a report that reached no handle counts one more.
        bool delivered = false;
        for (const auto &handle : s.handles) {
            if (!connected(s, handle.get()))
                continue;
            if (int(handle->input.size()) >= MaxQueuedInputReports) {
                ++s.counts.droppedInputReports;
                continue;
            }
            handle->input.push_back(report);
            delivered = true;
        }
        if (!delivered)
            ++s.counts.droppedInputReports;
    }
    // Wakes waiting reads only after the whole chunk is queued.
    s.changed.notify_all();
}

// A knob changes under the mutex and wakes every waiting read and write to look again.
template<typename Change>
void change(Change apply)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    apply(s);
    s.changed.notify_all();
}

void setPlugged(bool plugged, unsigned short productId)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Plugging in with no attached device leaves the state unplugged.
    s.plugged = plugged && s.device;
    s.productId = productId;
    ++s.generation; // handles of the previous plug-in are dead either way
    s.changed.notify_all();
}

int readReport(hid_device *dev, unsigned char *data, size_t length, int milliseconds,
               int CallCounts::*counter)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    noteCall(s, counter);
    if (!usable(s, dev))
        return -1;
    CallGuard guard(s, dev);
    // A negative timeout gives a deadline of now, but the milliseconds < 0 branch below waits with
    // no deadline.
    const auto deadline = Clock::now() + std::chrono::milliseconds(qMax(0, milliseconds));
    bool timedOut = false;
    for (;;) {
        // As hidraw does, reports that arrived before the device went away are read first.
        if (s.failRead || dev->closed || (dev->input.empty() && !connected(s, dev))) {
            // The first text covers a hid_close from another thread during the wait.
            dev->error = dev->closed ? L"Handle closed during the read" : L"Input/output error";
            return -1;
        }
        if (!dev->input.empty()) {
            const QByteArray report = dev->input.front();
            dev->input.pop_front();
            // A short buffer gets the start of the report: with length 10, 10 bytes are copied and
            // 10 is returned, and the rest of the report is gone. A null data still uses up one
            // report.
            const size_t n = qMin(length, size_t(report.size()));
            if (data)
                std::memcpy(data, report.constData(), n);
            return int(n);
        }
        // A zero timeout polls: it returns 0 at once and is counted in emptyReads.
        if (milliseconds == 0) {
            ++s.counts.emptyReads;
            return 0;
        }
        // After a timeout the loop runs once more, so a report that arrived by the deadline is
        // still returned.
        if (timedOut)
            return 0;
        if (milliseconds < 0)
            s.changed.wait(lock);
        else
            timedOut = s.changed.wait_until(lock, deadline) == std::cv_status::timeout;
    }
}

int unsupported(hid_device *dev)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::other);
    // Always fails; the error text is stored only on a usable handle.
    if (usable(s, dev))
        dev->error = L"Not supported by the simulated device";
    return -1;
}

enum class DescriptorString { Manufacturer, Product, SerialNumber };

int copyString(hid_device *dev, wchar_t *string, size_t maxlen, DescriptorString which)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::other);
    if (!usable(s, dev) || !string || maxlen == 0)
        return -1;
    const std::wstring text = which == DescriptorString::SerialNumber ? s.serial
            : which == DescriptorString::Product                      ? productName(s.productId)
                                                                      : std::wstring(Manufacturer);
    // Copies at most maxlen - 1 characters and always terminates; for example maxlen 4 turns
    // L"KMV-7" into L"KMV".
    std::wcsncpy(string, text.c_str(), maxlen - 1);
    string[maxlen - 1] = L'\0';
    return 0;
}

} // namespace

namespace HidapiDouble {

void attach(cSimDevice *device)
{
    // Only one device is attached at a time, and detach's generation bump kills the old handles.
    detach();
    if (!device)
        return;
    // As a child of the device, the framer lives in the device's thread and is deleted with it;
    // the QPointer in State then reads null.
    auto *framer = new cSimFramer(device);
    QList<QMetaObject::Connection> connections;
    connections << QObject::connect(
            framer, &cSimFramer::messageFramed, device,
            [device](const QString &message) { device->receiveMessage(message, cSimDevice::Usb); });
    // hid reads see only output on the Usb and Broadcast channels.
    connections << QObject::connect(device, &cSimDevice::output, framer,
                                    [](cSimDevice::Channel channel, const QByteArray &chunk) {
                                        if (channel == cSimDevice::Usb
                                            || channel == cSimDevice::Broadcast)
                                            deliverInput(chunk);
                                    });
    // A reboot forgets the half-received message and unplugs under the current product id.
    // rebootFinished plugs back in with the id of the new mode, so BootloaderMode gives
    // BootloaderProductId.
    connections << QObject::connect(device, &cSimDevice::rebootStarted, framer, [framer] {
        framer->reset();
        setPlugged(false, productId());
    });
    connections << QObject::connect(
            device, &cSimDevice::rebootFinished, framer,
            [](cSimDevice::Mode mode) { setPlugged(true, productIdFor(mode)); });
    connections << QObject::connect(device, &cSimDevice::disconnectRequested, framer,
                                    [](cSimDevice::Channel channel) {
                                        if (channel == cSimDevice::Usb)
                                            unplug();
                                    });
    // No context object, so this runs in the thread that destroys the device. Later calls then
    // find no device.
    connections << QObject::connect(device, &QObject::destroyed, [] {
        State &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.device = nullptr;
        s.plugged = false;
        s.connections.clear();
        s.changed.notify_all();
    });

    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.device = device;
    s.framer = framer;
    s.connections = connections;
    s.serial = device->serialNumber().toStdWString();
    s.productId = productIdFor(device->mode());
    // A device that is mid-reboot attaches unplugged, and its rebootFinished plugs it in.
    s.plugged = !device->isRebooting();
    ++s.generation;
    s.changed.notify_all();
}

void detach()
{
    State &s = state();
    QList<QMetaObject::Connection> connections;
    QPointer<cSimFramer> framer;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Taken under the lock but disconnected and deleted after it, because the connected slots
        // (deliverInput, setPlugged) take the same mutex.
        connections = std::exchange(s.connections, {});
        framer = std::exchange(s.framer, nullptr);
        s.device = nullptr;
        s.plugged = false;
        ++s.generation;
        s.changed.notify_all();
    }
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        QObject::disconnect(connection);
    // Null if the framer already went with its device, and deleting null does nothing.
    delete framer.data();
}

void plugIn()
{
    setPlugged(true, productId());
}

void unplug()
{
    setPlugged(false, productId());
}

bool isPlugged()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.plugged;
}

unsigned short productId()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.productId;
}

void setNullStrings(int which)
{
    change([which](State &s) { s.nullStrings = which; });
}

void setFailOpen(bool fail, const QString &error)
{
    const QString text = !error.isEmpty()
            ? error
            : QStringLiteral("Failed to open a device with path '%1': Permission denied")
                      .arg(QLatin1String(DevicePath));
    change([fail, text](State &s) {
        s.failOpen = fail;
        s.failOpenError = text.toStdWString();
    });
}

void setFailRead(bool fail)
{
    change([fail](State &s) { s.failRead = fail; });
}

void setFailWrite(bool fail)
{
    change([fail](State &s) { s.failWrite = fail; });
}

void setBlockWrites(bool block)
{
    change([block](State &s) { s.blockWrites = block; });
}

void setAnnounceHidConnect(bool announce)
{
    change([announce](State &s) { s.announceHidConnect = announce; });
}

CallCounts counts()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // openHandles is counted fresh on each query, from the handles that are not closed.
    CallCounts counts = s.counts;
    counts.openHandles = 0;
    for (const auto &handle : s.handles)
        counts.openHandles += handle->closed ? 0 : 1;
    return counts;
}

void resetCounts()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Kept, so that freeing a list returned before the reset still brings the count back to zero.
    const int openEnumerations = s.counts.openEnumerations;
    s.counts = CallCounts();
    s.counts.openEnumerations = openEnumerations;
}

void reset()
{
    detach();
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Handles stay in the vector, closed, so that late calls with them are refused instead of
    // reading freed memory.
    for (const auto &handle : s.handles) {
        handle->closed = true;
        handle->input.clear();
    }
    s.globalError.clear();
    s.exited = false;
    s.nullStrings = NoNullStrings;
    s.failOpen = false;
    s.failRead = false;
    s.failWrite = false;
    s.blockWrites = false;
    s.announceHidConnect = false;
    s.counts = CallCounts();
    s.changed.notify_all();
}

} // namespace HidapiDouble

// --- The hidapi C functions ---

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.counts.init;
    // Not counted as a call after exit, and it re-opens the library.
    s.exited = false;
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::exit);
    s.exited = true;
    return 0;
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::enumerate);
    // As in hidapi, a zero vendor or product id matches any; the list has at most one entry.
    if (!s.device || !s.plugged || (vendor_id != 0 && vendor_id != VendorId)
        || (product_id != 0 && product_id != s.productId))
        return nullptr;
    auto *info = static_cast<hid_device_info *>(std::calloc(1, sizeof(hid_device_info)));
    info->path = strdup(DevicePath);
    info->vendor_id = VendorId;
    info->product_id = s.productId;
    info->serial_number = (s.nullStrings & NullSerialNumber) ? nullptr : copyOf(s.serial);
    info->release_number = 0x0100;
    info->manufacturer_string = (s.nullStrings & NullManufacturer) ? nullptr : copyOf(Manufacturer);
    info->product_string =
            (s.nullStrings & NullProduct) ? nullptr : copyOf(productName(s.productId));
    info->usage_page = 0xFF00;
    info->usage = 0x01;
    info->interface_number = 0;
    info->next = nullptr;
    info->bus_type = HID_API_BUS_USB;
    // Each returned list stays counted until it is freed.
    ++s.counts.openEnumerations;
    return info;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info *devs)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::freeEnumeration);
    // A null list is not counted, and a list counts once however long it is.
    if (devs)
        --s.counts.openEnumerations;
    while (devs) {
        hid_device_info *next = devs->next;
        std::free(devs->path);
        std::free(devs->serial_number);
        std::free(devs->manufacturer_string);
        std::free(devs->product_string);
        std::free(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open(unsigned short vendor_id,
                                                 unsigned short product_id,
                                                 const wchar_t *serial_number)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::open);
    // Unlike hid_enumerate, zero ids match nothing here; a null serial matches any.
    if (!s.device || !s.plugged || vendor_id != VendorId || product_id != s.productId
        || (serial_number && s.serial != serial_number)) {
        s.globalError = L"No HID device with the requested vendor ID, product ID and serial "
                        L"number";
        return nullptr;
    }
    // Checked only once the device is found, so the no-device error comes first.
    if (s.failOpen) {
        s.globalError = s.failOpenError;
        return nullptr;
    }
    // Each open makes a new handle; handles are never reused.
    s.handles.push_back(std::make_unique<hid_device>());
    hid_device *dev = s.handles.back().get();
    dev->generation = s.generation;
    s.globalError.clear();
    // Queued into the device's thread, so hid_open returns before the line is sent.
    if (s.announceHidConnect) {
        cSimDevice *device = s.device;
        QMetaObject::invokeMethod(
                device,
                [device] { device->sendUnsolicited(QLatin1String(cSimDevice::HidConnectedLine)); },
                Qt::QueuedConnection);
    }
    return dev;
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open_path(const char *path)
{
    unsigned short product;
    {
        State &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Counted only on failure here, because hid_open counts the call otherwise.
        if (!path || std::strcmp(path, DevicePath) != 0) {
            noteCall(s, &CallCounts::open);
            s.globalError = L"No such device";
            return nullptr;
        }
        // The id is copied and the lock released before hid_open, which locks the same
        // non-recursive mutex.
        product = s.productId;
    }
    return hid_open(VendorId, product, nullptr);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::write);
    if (!usable(s, dev))
        return -1;
    CallGuard guard(s, dev);
    // Only exactly OutputReportSize bytes starting with report id 0 are accepted.
    if (!data || length != size_t(OutputReportSize) || data[0] != 0) {
        ++s.counts.rejectedWrites;
        dev->error = L"An output report is 65 bytes and starts with report id 0";
        return -1;
    }
    // Blocking delays a write, but does not fail it: after BlockedWriteLimitMs, or once the knob
    // is cleared, the checks below still decide.
    const auto deadline = Clock::now() + std::chrono::milliseconds(BlockedWriteLimitMs);
    while (s.blockWrites && connected(s, dev)) {
        if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    if (s.failWrite || !connected(s, dev)) {
        dev->error = L"Input/output error";
        return -1;
    }
    // The report id byte is skipped, and InputReportSize data bytes go to the framer.
    const QByteArray report(reinterpret_cast<const char *>(data) + 1, InputReportSize);
    // Fed in the framer's own thread. The QPointer is checked again there, since the framer may be
    // deleted before the queued call runs.
    QPointer<cSimFramer> framer = s.framer;
    if (framer) {
        QMetaObject::invokeMethod(
                framer.data(),
                [framer, report] {
                    if (framer)
                        framer->feedReport(report);
                },
                Qt::QueuedConnection);
    }
    // Like hidapi, reports the full length, report id included.
    return OutputReportSize;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device *dev, unsigned char *data,
                                                 size_t length, int milliseconds)
{
    return readReport(dev, data, length, milliseconds, &CallCounts::readTimeout);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device *dev, unsigned char *data, size_t length)
{
    int milliseconds;
    {
        State &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // An unknown or closed handle gets 0, so readReport refuses it at once through usable,
        // which counts it.
        milliseconds = dev && isOpen(s, dev) && !dev->nonblocking ? -1 : 0;
    }
    return readReport(dev, data, length, milliseconds, &CallCounts::read);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device *dev, int nonblock)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::setNonblocking);
    if (!usable(s, dev))
        return -1;
    CallGuard guard(s, dev);
    dev->nonblocking = nonblock != 0;
    return 0;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device *dev)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::close);
    if (!usable(s, dev))
        return;
    {
        CallGuard guard(s, dev);
        // The notify below wakes a read blocked on this handle, which then returns -1 with "Handle
        // closed during the read".
        dev->closed = true;
        dev->input.clear();
    }
    s.changed.notify_all();
}

HID_API_EXPORT const wchar_t *HID_API_CALL hid_error(hid_device *dev)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    noteCall(s, &CallCounts::error);
    // A null handle asks for the global error; an unknown non-null one gets fixed text. Otherwise
    // the pointer refers to the stored string itself.
    if (dev && !usable(s, dev))
        return L"Invalid handle";
    const std::wstring &error = dev ? dev->error : s.globalError;
    return error.empty() ? L"Success" : error.c_str();
}

// --- Functions the link does not use: harmless stubs ---

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device *dev, const unsigned char *,
                                                        size_t)
{
    return unsupported(dev);
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device *dev, unsigned char *, size_t)
{
    return unsupported(dev);
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device *dev, unsigned char *, size_t)
{
    return unsupported(dev);
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return copyString(dev, string, maxlen, DescriptorString::Manufacturer);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return copyString(dev, string, maxlen, DescriptorString::Product);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device *dev, wchar_t *string,
                                                     size_t maxlen)
{
    return copyString(dev, string, maxlen, DescriptorString::SerialNumber);
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_get_device_info(hid_device *dev)
{
    // The error text is set on a usable handle, but no info is ever returned.
    unsupported(dev);
    return nullptr;
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device *dev, int, wchar_t *, size_t)
{
    return unsupported(dev);
}

HID_API_EXPORT const struct hid_api_version *HID_API_CALL hid_version(void)
{
    // Reports the version of the hidapi header this double is built against.
    static const hid_api_version version = {HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR,
                                            HID_API_VERSION_PATCH};
    return &version;
}

HID_API_EXPORT const char *HID_API_CALL hid_version_str(void)
{
    return HID_API_VERSION_STR;
}

} // extern "C"
