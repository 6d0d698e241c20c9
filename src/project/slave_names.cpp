// Parameter names of the slave-device objects. Unlike the function-block
// tables these start with the object's own first parameter. Three QMX6000 AI
// names carry a trailing blank; slave configurations were made against these
// exact texts.
#include <initializer_list>
#include <string_view>

#include "project/fb_names.h"
#include "project/naming.h"

namespace qmx::project {

std::string QMX6K_AI_Obj(std::int32_t i) {
    return NameAt({"SENSOR", "ADJ_VALUE", "OUT", "HIGH_ALM_OUT ", "LOW_ALM_OUT", "RELATIVE_ALM_VALUE", "HIGH_ALM_LIM",
                   "LOW_ALM_LIM ", "XD_SCALE", "OUT_SCALE ", "PRE_ALM"},
                  i);
}

std::string QMX6K_PID_Obj(std::int32_t i) {
    return NameAt({"CTRL_MODE", "CTRL_METHOD", "SAMPLE_TIME", "SP", "KP", "TI", "TD", "CTRL_AREA", "AI_IN", "DI_IN",
                   "DO_OUT", "START_ORDER", "PHASE_OFFSET", "CTRL_WORD"},
                  i);
}

std::string QMX6K_DI_Obj(std::int32_t i) { return NameAt({"OUT"}, i); }

std::string QMX6K_AND_Obj(std::int32_t i) {
    return NameAt({"IN1", "IN2", "IN1_OPTION", "IN2_OPTION", "OUT", "OUT_OPTION"}, i);
}

std::string QMX6K_OR_Obj(std::int32_t i) {
    return NameAt({"IN1", "IN2", "IN1_OPTION", "IN2_OPTION", "OUT", "OUT_OPTION"}, i);
}

std::string QMX6K_AI_H_Obj(std::int32_t i) {
    return NameAt({"OUT1", "OUT2", "OUT3", "OUT4", "OUT5", "OUT6", "OUT7", "OUT8"}, i);
}

std::string QMX6K_AI_L_Obj(std::int32_t i) {
    return NameAt({"OUT1", "OUT2", "OUT3", "OUT4", "OUT5", "OUT6", "OUT7", "OUT8"}, i);
}

std::string QMX6K_SHIELD_Obj(std::int32_t i) {
    return NameAt({"BYTE", "IN_H", "IN_L", "IN_H_OPERATION", "IN_L_OPERATION", "OUT1", "OUT2"}, i);
}

std::string VELMOR_DI_Obj(std::int32_t i) { return NameAt({"OUT"}, i); }

std::string VELMOR_DO_Obj(std::int32_t i) { return NameAt({"IN", "OUT"}, i); }

std::string ADAM4017_AI_Obj(std::int32_t i) {
    return NameAt({"OUT", "HIGH_ALM_OUT", "LOW_ALM_OUT", "HIGH_ALM_LIM", "LOW_ALM_LIM", "XD_SCALE", "OUT_SCALE"}, i);
}

}  // namespace qmx::project
