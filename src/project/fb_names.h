#pragma once
// Parameter names of the 22 function-block kinds, by parameter index
// counted from 1. A link object names one end of a connection by such an
// index; an index the kind does not have gives the empty text, so a damaged
// link still lists as "KIND0." rather than failing.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qmx::project {

// Entry `index` (from 1) of a name table, or the empty text outside it; the
// slave-device tables use it too.
std::string NameAt(std::initializer_list<std::string_view> names, std::int32_t index);

std::string QMX5K_AI_Obj(std::int32_t index);
std::string QMX5K_PID_Obj(std::int32_t index);
std::string QMX5K_AO_Obj(std::int32_t index);
std::string QMX5K_DI_Obj(std::int32_t index);
std::string QMX5K_DO_Obj(std::int32_t index);
std::string QMX5K_AND_Obj(std::int32_t index);
std::string QMX5K_OR_Obj(std::int32_t index);
std::string QMX5K_XOR_Obj(std::int32_t index);
std::string QMX5K_CMP_Obj(std::int32_t index);
std::string QMX5K_ADD_Obj(std::int32_t index);
std::string QMX5K_SUB_Obj(std::int32_t index);
std::string QMX5K_MUL_Obj(std::int32_t index);
std::string QMX5K_DIV_Obj(std::int32_t index);
std::string QMX5K_SQRT_Obj(std::int32_t index);
std::string QMX5K_DTRIG_Obj(std::int32_t index);
std::string QMX5K_TIMER_Obj(std::int32_t index);
std::string QMX5K_COUNT_Obj(std::int32_t index);
std::string QMX5K_O2MB_Obj(std::int32_t index);
std::string QMX5K_O2MF_Obj(std::int32_t index);
std::string QMX5K_H_CNT_Obj(std::int32_t index);
std::string QMX5K_TREND_Obj(std::int32_t index);
std::string QMX5K_FUZZ_Obj(std::int32_t index);

}  // namespace qmx::project
