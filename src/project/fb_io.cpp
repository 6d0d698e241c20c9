// The I/O and control function blocks: AI, PID, AO, DI and DO.
#include "project/fb_shape.h"

namespace qmx::project {

namespace {

// The Mapped fields below take their text from these tables; only kLinearTexts starts with an
// empty entry.
constexpr std::string_view kLinearTexts[] = {"", "直接用", "线性化", "开  方"};
constexpr TextMap kLinear{kLinearTexts};
constexpr std::string_view kPidAlgoTexts[] = {"增量式", "位置式", "特  殊"};
constexpr TextMap kPidAlgo{kPidAlgoTexts};
constexpr std::string_view kPidActionTexts[] = {"正作用", "反作用"};
constexpr TextMap kPidAction{kPidActionTexts};
constexpr std::string_view kDoModeTexts[] = {"普通", "PWM"};
constexpr TextMap kDoMode{kDoModeTexts};

// AI
constexpr Piece kAiLimits[] = {
    {4, "L_Type:", Field::Mapped, 64, &kLinear},
    {2, "上限报警值：", Field::Int16, 65},
    {2, "下限报警值：", Field::Int16, 67},
};
// An AI block prints three lines: the two scales, then the linearization type with the high and
// low alarm values.
constexpr Line kAiLines[] = {
    scaleLine("XD_SCALE: ", 42),
    scaleLine("Out_SCALE:", 53),
    {kAiLimits},
};

// PID
constexpr Piece kPidSetpoint[] = {
    {4, "PID设定值: "},
    {2, "状态:", Field::Status, 42},
    {2, "值:", Field::Float, 43},
};
// The four Float tuning fields sit four positions apart (58, 62, 66, 70), and kPidOutput continues
// the run at 74, 78 and 82, just before the work fields at 86 and 87.
constexpr Piece kPidTuning[] = {
    {4, "PID参数:"},
    {2, "比例带:", Field::Float, 58},
    {2, "积分时间:", Field::Float, 62},
    {2, "采样时间:", Field::Float, 66},
    {2, "微分时间：", Field::Float, 70},
};
constexpr Piece kPidOutput[] = {
    {4, "输出上限:", Field::Float, 74},
    {2, "输出下限:", Field::Float, 78},
    {2, "起控范围:", Field::Float, 82},
};
constexpr Piece kPidWork[] = {
    {4, "PID工作方式:", Field::Mapped, 86, &kPidAlgo},
    {2, "作用方式：", Field::Mapped, 87, &kPidAction},
};
constexpr Line kPidLines[] = {
    {kPidSetpoint}, scaleLine("PV_SCALE:", 47), {kPidTuning}, {kPidOutput}, {kPidWork},
};

// AO: the setpoint and the PV scale share one text line.
constexpr Piece kAoSetpoint[] = {
    {4, "AO设定值: "},
    {2, "状态:", Field::Status, 42},
    {2, "值:", Field::Float, 43},
};
constexpr Piece kAoLimits[] = {
    {4, "设定值上限：", Field::Float, 69},
    {2, "设定值下限：", Field::Float, 73},
};
// The AO setpoint uses the same positions as the PID setpoint, 42 and 43; its limits at 69 and 73
// follow the XD scale at 58.
constexpr Line kAoLines[] = {
    {kAoSetpoint, {}, 0, true}, scaleLine("PV_SCALE: ", 47), scaleLine("XD_SCALE:", 58), {kAoLimits},
};

// DI
constexpr Piece kDiLine[] = {
    {4, "延时时间（ms）:", Field::Float, 42},
    {2, "DI输出：", Field::Mapped, 46, &kSense},
};
// DI and DO both map their output through kSense, so they print the same sense texts.
constexpr Line kDiLines[] = {{kDiLine}};

// DO
constexpr Piece kDoLine[] = {
    {4, "DO输出:", Field::Mapped, 42, &kSense},
    {2, "工作方式：", Field::Mapped, 43, &kDoMode},
};
constexpr Line kDoLines[] = {{kDoLine}};

}  // namespace

// Each Analy_ function only picks the block kind and its line table; printMultiFb does all the
// printing from the table.
void Analy_AI(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::AI, number, rec, kAiLines);
}
void Analy_PID(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::PID, number, rec, kPidLines);
}
void Analy_AO(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::AO, number, rec, kAoLines);
}
void Analy_DI(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::DI, number, rec, kDiLines);
}
void Analy_DO(PrinterContext& ctx, std::int32_t number, common::ByteView rec) {
    printMultiFb(ctx, Kind::DO, number, rec, kDoLines);
}

}  // namespace qmx::project
