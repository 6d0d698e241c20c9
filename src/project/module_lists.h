#pragma once
// The item texts of the main window's lists that the module system-parameter
// printer reads, in item order (the item index is the stored code). They are
// plain data here so the decoder runs without the window; the window fills
// its lists with the same texts, and may take them from this header.
#include <array>
#include <cstddef>
#include <string_view>

namespace qmx::project::lists {

// SensorType, code order (ChnlSensor).
inline constexpr std::array<std::string_view, 26> kSensorType = {
    "A/D", "V",     "I",      "PT01",  "J",     "E",   "N",  "T", "W",      "R",   "S",    "B",     "K",
    "PT100", "Cu50", "Cu100", "0~50mv", "Ni120", "R470K", "BA1", "EA", "空", "PT1000", "NTC", "0~5V", "0~20mA"};

inline constexpr std::array<std::string_view, 5> kParity = {"无校验", "奇校验", "偶校验", "Space校验", "Mark校验"};
inline constexpr std::array<std::string_view, 2> kDataBits = {"8位", "7位"};
inline constexpr std::array<std::string_view, 2> kStopBits = {"1位", "2位"};
inline constexpr std::array<std::string_view, 10> kBaud = {"1200bps",  "2400bps",  "4800bps",   "9600bps",  "19200bps",
                                                          "38400bps", "57600bps", "115200bps", "500K bps", "1M bps"};
// "ModbusASII" and "Panasoic" are the texts the image import matches.
inline constexpr std::array<std::string_view, 7> kProtocol = {"Debug",    "ModbusRTU", "ModbusASII", "Adam",
                                                              "Panasoic", "S7-200",    "OMRON"};
inline constexpr std::array<std::string_view, 2> kADFilter = {"不滤波", "滤波"};
inline constexpr std::array<std::string_view, 8> kADRate = {
    "101.1Hz 90/105ms", "84.5Hz 106/125ms", "61.6Hz 140/170ms", "30Hz 300/350ms",
    "15Hz 600/700ms",   "7.75Hz 1.2/1.4s",  "3.76Hz 2.4/2.8s",  "1.88Hz 4.8/5.6s"};
inline constexpr std::array<std::string_view, 8> kADRateFiltered = {
    "101.1Hz 360/420ms", "84.5Hz 426/498ms", "61.6Hz 584/682ms", "30Hz 1.2/1.4s",
    "15Hz 2.4/2.8s",     "7.75Hz 4.8/5.6s",  "3.76Hz 9.6/11.2s", "1.88Hz 19.2/22.4s"};
inline constexpr std::array<std::string_view, 2> kMasterSlave = {"从", "主"};

// A list's item text; an index beyond the list gives the empty text.
template <std::size_t N>
constexpr std::string_view item(const std::array<std::string_view, N>& list, std::size_t index) {
    return index < N ? list[index] : std::string_view{};
}

}  // namespace qmx::project::lists
