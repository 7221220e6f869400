#pragma once

#include <QMap>
#include <QString>

class cSimDevice;

// Settings of the simulated device that differ from its factory defaults in every field the
// settings pages show, so that a page showing a value shows what the device reported.
namespace PageState {

constexpr const char *LimiterSettings =
        R"({"allowed_levels":{"a":95,"a_enabled":1,"c":105,"c_enabled":0},"expiry":20310615,)"
        R"("expiry_enable":1,"gain_line_in":0,"input_threshold":-8,"line_in_type":0,)"
        R"("max_reduction":18,"mic_correction":30,"mic_feedback":0,"mic_sensitivity":125,"mode":1,)"
        R"("output_att":-40,"sanc_date":0,"sanc_enable":1,"sanc_mic":0,"sanc_tamper":1,)"
        R"("sanc_time":240,"time_till_sanction":45})";
// Top left line unweighted, top right time carousel, bottom left reduction, bottom right Leq2.
constexpr const char *LcdCorners = "0x0b0f0304";
constexpr const char *LeqSettings = R"([{"filter":"c","max":97,"timespan":120,"timeunit":"s"},)"
                                    R"({"filter":"f","max":102,"timespan":20,"timeunit":"m"}])";
constexpr const char *ExternalDisplay =
        R"json({"bar":"Reduction","large":"Leq1","small_left":"dB(C)","small_right":"Leq2",)json"
        R"json("type":"KMV-X9"})json";
// Row 0 enabled and yearly, row 1 disabled.
constexpr const char *BypassRows =
        R"([{"ed":20250110,"en":1,"et":180000,"name":"Carnival","sd":20250105,"st":90000,"ye":1},)"
        R"({"ed":20251231,"en":0,"et":235900,"name":"New Year","sd":20251230,"st":200000,"ye":0}])";
constexpr const char *TimeZone =
        R"({"deviation":0,"has_dst":1,"rules":["2014_0x50030078_0x500a00b4_60"],)"
        R"("std_name":"GMT Standard Time","use_dst":0})";
constexpr const char *Owner = "[ACME Events,Main Hall,J. Smith,Mr,Dam 1,1012 AB,Amsterdam,NL,"
                              "+31 20 555 0100,example.org,info@example.org]";

// The weekly table: day d's slots start 5 minutes later than day d - 1's, reductions 10 x slot
// + d. Tuesday copies Friday (a day after it), Saturday copies Monday.
int slotTime(int day, int slot);
int slotReduction(int day, int slot);
int copyOf(int day);
// The table as the device holds it, with the entries in `changes` (index, value) replaced.
QString timeSlotTable(const QMap<int, int> &changes = {});

// Writes all of the above into the device.
bool apply(cSimDevice &device);

} // namespace PageState
