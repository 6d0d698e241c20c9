/*
 * Maps a parameter index, counted from 1, to its name for each function-block kind. Each kind
 * passes a list of literals to NameAt, which indexes it. Every list begins with "Character" and
 * "MODE", so indices 1 and 2 name the same parameters in every kind. Lists with the same contents
 * (OR and XOR, ADD and SUB, MUL and DIV) are kept as separate copies, one per function.
 */
#include "project/fb_names.h"

#include <initializer_list>
#include <string_view>

namespace qmx::project {

// A few names carry a trailing blank (AO "SP_LO_LIM ", H_CNT "COEFFICIENT ",
// TREND "EN " and "CHNL_DATA ", FUZZ "OUT_SCALE " and "IN "): devices in the
// field were configured against these exact texts, so they stay as they are.
std::string NameAt(std::initializer_list<std::string_view> names, std::int32_t index) {
    // The lower bound is checked first, so a negative index never reaches the cast to size_t,
    // where it would wrap to a huge value. Index 0 and anything past the last entry give the empty
    // text; e.g. DI has 5 names, so index 5 gives "OPTIONAL" and 6 gives "".
    if (index < 1 || static_cast<std::size_t>(index) > names.size()) return {};
    // Index 1 is element 0, and the view is copied into an owned string that outlives the
    // temporary list.
    return std::string(names.begin()[index - 1]);
}

std::string QMX5K_AI_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "PV", "OUT", "XD_SCALE", "OUT_SCALE", "L_TYPE", "HIGH_ALM_OUT",
                   "LOW_ALM_OUT", "HIGH_ALM_LIM", "LOW_ALM_LIM", "FIELD_VALUE"},
                  i);
}

std::string QMX5K_PID_Obj(std::int32_t i) {
    // Twenty names, the longest table; e.g. index 13 is "BKCAL_IN".
    return NameAt({"Character", "MODE", "PV", "SP", "OUT", "PV_SCALE", "IN", "CAS_IN", "GAIN", "RESET",
                   "BAL_TIME", "RATE", "BKCAL_IN", "OUT_HI_LIM", "OUT_LO_LIM", "BKCAL_OUT", "PWM_OUT", "CTRLAREA",
                   "WORK_TYPE", "OPTIONAL"},
                  i);
}

std::string QMX5K_AO_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "PV", "SP", "OUT", "PV_SCALE", "XD_SCALE", "READ_BACK", "CAS_IN",
                   "SP_HI_LIM", "SP_LO_LIM ", "BKCAL_OUT"},
                  i);
}

std::string QMX5K_DI_Obj(std::int32_t i) { return NameAt({"Character", "MODE", "OUT", "PV_FTIME", "OPTIONAL"}, i); }

std::string QMX5K_DO_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "OUT", "CAS_IN", "OPTIONAL", "PWM_IN", "WORK_TYPE"}, i);
}

std::string QMX5K_AND_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN1", "IN2", "OUT", "OPTIONAL"}, i);
}

std::string QMX5K_OR_Obj(std::int32_t i) { return NameAt({"Character", "MODE", "IN1", "IN2", "OUT"}, i); }

std::string QMX5K_XOR_Obj(std::int32_t i) { return NameAt({"Character", "MODE", "IN1", "IN2", "OUT"}, i); }

std::string QMX5K_CMP_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN_P", "IN_N", "OUT_G", "OUT_L", "OUT_E", "OUT_T", "AREA", "CMPVALUE"}, i);
}

std::string QMX5K_ADD_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN_1", "IN_2", "OUT", "COEFFICIENT1", "COEFFICIENT2"}, i);
}

std::string QMX5K_SUB_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN_1", "IN_2", "OUT", "COEFFICIENT1", "COEFFICIENT2"}, i);
}

std::string QMX5K_MUL_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN_1", "IN_2", "OUT", "COEFFICIENT1"}, i);
}

std::string QMX5K_DIV_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN_1", "IN_2", "OUT", "COEFFICIENT1"}, i);
}

// The shortest table: only indices 1 to 4 are valid.
std::string QMX5K_SQRT_Obj(std::int32_t i) { return NameAt({"Character", "MODE", "IN", "OUT"}, i); }

std::string QMX5K_DTRIG_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "CLK", "IN", "OUT", "OUT_NOT", "SET", "RST", "TRIG_TYPE"}, i);
}

std::string QMX5K_TIMER_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "EN", "RST", "PT", "OUT", "OUT_NOT", "PV", "SP", "WORK_TYPE"}, i);
}

std::string QMX5K_COUNT_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "CLK_U", "CLK_D", "RST", "PT", "OUT", "OUT_NOT", "PV", "SP", "WORK_TYPE"},
                  i);
}

std::string QMX5K_O2MB_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "IN", "OUT1", "OUT2", "OPTIONAL"}, i);
}

std::string QMX5K_O2MF_Obj(std::int32_t i) { return NameAt({"Character", "MODE", "IN", "OUT1", "OUT2"}, i); }

std::string QMX5K_H_CNT_Obj(std::int32_t i) {
    // Index 4 is "COEFFICIENT " with its trailing blank, so any text compared against it must keep
    // that blank.
    return NameAt({"Character", "MODE", "SP", "COEFFICIENT ", "COUNT_F", "SAVE_FLAG", "START_DATE", "END_DATE",
                   "OUT", "PV", "FREQ", "COUNT"},
                  i);
}

std::string QMX5K_TREND_Obj(std::int32_t i) {
    // Indices 4 and 6 carry the trailing blank, and 7 is the last valid index.
    return NameAt({"Character", "MODE", "CHNL_INDEX", "EN ", "OUT", "CHNL_DATA ", "MAX"}, i);
}

std::string QMX5K_FUZZ_Obj(std::int32_t i) {
    return NameAt({"Character", "MODE", "PV_SCALE", "OUT_SCALE ", "TAB", "IN ", "OUT"}, i);
}

}  // namespace qmx::project
