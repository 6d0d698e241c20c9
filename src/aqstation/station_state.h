#pragma once
// The AQ station's variables. They live for the whole run of the program:
// closing and reopening the station keeps them, except where its opening
// and closing say otherwise. Flags hold -1 for true and 0 for false.
#include <array>
#include <cstdint>
#include <string>

#include "link/job_stack.h"

namespace qmx::aqstation {

using Texts8 = std::array<std::string, 8>;

// What the station is doing: one run at a time. A run owns the jobs it
// pushed above `mark` (the stack top at its start) and the readings its
// requests bring back.
enum class RunKind {
    None,
    AutoCheck,      // automatic verification of one output type
    AutoCal,        // automatic calibration
    ManualCheck,    // one check point read over and over
    Adjust,         // manual adjustment, read over and over
    TypeChange,     // fixture, type write and read-back
    WriteZeroFull,  // "写零满"
};

struct StationRun {
    RunKind kind = RunKind::None;
    int id = 0;  // 0: no run
    std::int16_t mark = 0;
    bool active() const { return kind != RunKind::None; }
    // A reading run goes on until it is stopped.
    bool continuous() const { return kind == RunKind::ManualCheck || kind == RunKind::Adjust; }
};

struct StationState {
    link::JobChannel AQChannel;
    // Non-zero while the station is open and holds the link.
    std::int16_t AQStationOpen = 0;
    // -1 while the main window's serial option is chosen, 0 for the network.
    std::int16_t AQSerialLink = 0;
    std::string RefHostM;
    std::string RefHostV;
    // Readings per check point minus one.
    std::int16_t AQReadRepeat = 4;

    std::int16_t AQAutoMode = 0;
    std::int16_t AQManualMode = 0;
    // Output type last set from the station: 0 none, 1 current, 2 voltage, 3 DQ.
    std::int16_t AQOutType = 0;
    // Kind of the running check: 1 current, 2 voltage, 3 DQ.
    std::int16_t AQCheckKind = 0;
    // Point of the automatic check, counted down.
    std::int16_t AQCheckStep = 0;
    std::int16_t AQReadsLeft = 0;
    // Point of the manual check: 0, 1 or 2.
    std::int16_t AQManualPoint = 0;
    // -1 while the fixture's switch byte is still to go to the voltage module.
    std::int16_t AQFixtureSwitch = 0;
    std::int16_t AQStop = 0;
    std::int16_t AQCalRunning = 0;
    std::int16_t AQCalKind = 0;
    std::int16_t AQCalState = 0;
    std::int16_t AQAdjRunning = 0;
    std::int16_t AQSpecialDQ = 0;
    // Target of the manual adjustment: 1 zero, 2 full.
    std::int16_t AQAdjTarget = 0;

    // Verification results as the boxes show them, for the image file and
    // the production upload.
    Texts8 AQResultM0, AQResultM10, AQResultM20, AQResultV5, AQResultV10, AQResultT0, AQResultF0;
    // -1 after an image import: the next opening shows the results.
    std::int16_t AQResultsLoaded = 0;
    // The serial number of the device the results were measured on; empty
    // before the first measurement.
    std::string AQResultSerial;
    // Readings at the zero and the full point of the automatic calibration.
    Texts8 AQZeroReading, AQFullReading;

    StationRun AQRun;
    int AQRunCount = 0;
};

}  // namespace qmx::aqstation
