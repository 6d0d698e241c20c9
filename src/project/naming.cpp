/*
 * Turns one end of a link object into text. The object index is looked up in a fixed table of
 * inclusive ranges, and the match gives a kind text and an instance number counted from the start
 * of the range. The parameter index goes to the matched range's table function, which supplies the
 * parameter name. GetParaName runs this lookup inside common::guarded under its own tag, and
 * returns the text built.
 */
#include "project/naming.h"

#include "project/fb_names.h"

namespace qmx::project {

// Object indices 1 to 119 number the function-block instances kind after
// kind, as many per kind as the image holds (checked against the record-kind
// table by the tests); slave objects start at 1000, 1250 and 1300.
const NamingRange kNamingRanges[33] = {
    {1, 6, "AI", &QMX5K_AI_Obj},
    {7, 14, "PID", &QMX5K_PID_Obj},
    {15, 16, "AO", &QMX5K_AO_Obj},
    {17, 24, "DI", &QMX5K_DI_Obj},
    {25, 32, "DO", &QMX5K_DO_Obj},
    {33, 42, "AND", &QMX5K_AND_Obj},
    {43, 50, "OR", &QMX5K_OR_Obj},
    {51, 58, "XOR", &QMX5K_XOR_Obj},
    {59, 66, "CMP", &QMX5K_CMP_Obj},
    {67, 70, "ADD", &QMX5K_ADD_Obj},
    {71, 74, "SUB", &QMX5K_SUB_Obj},
    {75, 78, "MUL", &QMX5K_MUL_Obj},
    {79, 82, "DIV", &QMX5K_DIV_Obj},
    {83, 84, "SQRT", &QMX5K_SQRT_Obj},
    {85, 92, "DTRIG", &QMX5K_DTRIG_Obj},
    {93, 96, "TIMER", &QMX5K_TIMER_Obj},
    {97, 100, "COUNT", &QMX5K_COUNT_Obj},
    {101, 108, "O2MB", &QMX5K_O2MB_Obj},
    {109, 116, "O2MF", &QMX5K_O2MF_Obj},
    {117, 117, "H_CNT", &QMX5K_H_CNT_Obj},
    {118, 118, "TREND", &QMX5K_TREND_Obj},
    {119, 119, "FUZZ", &QMX5K_FUZZ_Obj},
    {1000, 1007, "QMX6K.AI", &QMX6K_AI_Obj},
    {1008, 1016, "QMX6K.PID", &QMX6K_PID_Obj},
    {1017, 1020, "QMX6K.DI", &QMX6K_DI_Obj},
    {1021, 1028, "QMX6K.AND", &QMX6K_AND_Obj},
    {1029, 1036, "QMX6K.OR", &QMX6K_OR_Obj},
    {1037, 1037, "QMX6K.AI_H", &QMX6K_AI_H_Obj},
    {1038, 1038, "QMX6K.AI_L", &QMX6K_AI_L_Obj},
    {1039, 1046, "QMX6K.SHIELD", &QMX6K_SHIELD_Obj},
    {1250, 1273, "VELMOR.DI", &VELMOR_DI_Obj},
    {1274, 1285, "VELMOR.DO", &VELMOR_DO_Obj},
    {1300, 1307, "QMX4K.AI", &ADAM4017_AI_Obj},
};

std::string GetParaName(common::ErrorLog& log, std::int32_t objectIndex, std::int32_t paramIndex) {
    std::string result;
    common::guarded(log, "GetParaName(Form1)", [&] {
        for (const NamingRange& r : kNamingRanges) {
            // Ranges are tried from the top and the first match wins. An index that falls between
            // ranges, such as 120 or 1100, matches none and leaves the result empty.
            if (objectIndex < r.first || objectIndex > r.last) continue;
            // For example, object 9 falls in the range 7..14 and reads "PID2.", and object 1250
            // reads "VELMOR.DI0.". The parameter name is appended after the dot.
            result = r.kindText + std::to_string(objectIndex - r.first) + "." + r.table(paramIndex);
            return;
        }
    });
    return result;
}

}  // namespace qmx::project
