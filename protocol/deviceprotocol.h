#pragma once

// Constants of the device message protocol that more than one subsystem needs.
namespace DeviceProtocol {

// The longest line a link accepts for sending; longer lines are refused, not cut.
constexpr int MaxMessageLength = 768;

} // namespace DeviceProtocol
