#pragma once

// Constants of the device message protocol that more than one subsystem needs.
namespace DeviceProtocol {

// The longest line a link accepts for sending; longer lines are refused, not cut.
constexpr int MaxMessageLength = 768;
// The longest unfinished line a link holds from the device while it waits for the line's end;
// a longer one is dropped. Device replies run far longer than what a link may send.
constexpr int MaxReceivedLineLength = 16347;

// The status request the main window sends once a second. A link keeps at most one of it in its
// transmit queue, so that a device that stops answering cannot fill the queue with polls.
constexpr char PollLine[] = "limiter=*&status=?&&time=*&local=?&&display=*&ledmask=?&&"
                            "adau=*&read=0,6&&adau=*&leq=?&&limiter=*&cpu=?&&events=*&status=?\n";

} // namespace DeviceProtocol
