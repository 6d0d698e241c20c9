#pragma once
// Naming the two ends of a link object: an object index says which function
// block instance or slave-device object, a parameter index which of its
// parameters. The result reads like "PID3.SP" or "QMX6K.AI0.OUT".
#include <cstdint>
#include <string>

#include "common/error_log.h"

namespace qmx::project {

// Object index and parameter index to the text of one link end. An object
// index outside every range gives the empty text; a parameter the kind's
// table does not hold leaves the text ending in the dot.
std::string GetParaName(common::ErrorLog& log, std::int32_t objectIndex, std::int32_t paramIndex);

// Parameter names of the slave-device objects, by parameter index from 1.
std::string QMX6K_AI_Obj(std::int32_t index);
std::string QMX6K_PID_Obj(std::int32_t index);
std::string QMX6K_DI_Obj(std::int32_t index);
std::string QMX6K_AND_Obj(std::int32_t index);
std::string QMX6K_OR_Obj(std::int32_t index);
std::string QMX6K_AI_H_Obj(std::int32_t index);
std::string QMX6K_AI_L_Obj(std::int32_t index);
std::string QMX6K_SHIELD_Obj(std::int32_t index);
std::string VELMOR_DI_Obj(std::int32_t index);
std::string VELMOR_DO_Obj(std::int32_t index);
std::string ADAM4017_AI_Obj(std::int32_t index);

// The naming ranges, searched from the top; bounds inclusive.
struct NamingRange {
    std::int32_t first;
    std::int32_t last;
    const char* kindText;
    std::string (*table)(std::int32_t);
};
extern const NamingRange kNamingRanges[33];

}  // namespace qmx::project
