// The record kinds of a project image, in image order. This table is the
// image layout: records lie one after another with no gaps, each kind's
// records in number order, so changing a size or count here moves every
// record after it.
#include "project/frame.h"

namespace qmx::project {

namespace {

// Builds an entry for a kind with count records numbered from first, and the printer is called
// once for each number. The ninth value is true here, where single puts false. For example,
// StartEntity has 119 records of 7 bytes numbered 1 to 119, taking 833 bytes. LinkObj has 437
// records of 15 bytes, taking 6555 bytes.
constexpr RecordKind multi(Kind k, const char* name, const char* tag, const char* heading, const char* headKind,
                           std::size_t bytes, int count, int first, bool fb, MultiPrinter p) {
    // The printer goes into the multi slot and the single slot stays null. decodeImage calls
    // whichever slot is set, so the number reaches the printer only for entries built here.
    return RecordKind{k, name, tag, heading, headKind, bytes, count, first, true, fb, p, nullptr};
}
// Builds an entry for a kind with exactly one record: count 1, first number 0, no head kind.
// decodeImage therefore calls its printer once, with that record alone.
constexpr RecordKind single(Kind k, const char* name, const char* tag, const char* heading, std::size_t bytes,
                            bool fb, SinglePrinter p) {
    // With the sizes in this table, records start at these offsets: module parameters at 0, the
    // device description at 104, the three 12-byte sub-schedules at 186, start entities at 222,
    // and AI at 222 + 7*119 = 1055. Adding every kind in order puts the link-object head at 7087
    // and LinkObj at 7532. The whole layout comes to 56903 bytes, which is the value
    // imageLayoutBytes returns for a full image.
    return RecordKind{k, name, tag, heading, nullptr, bytes, 1, 0, false, fb, nullptr, p};
}

}  // namespace

// clang-format off
const std::array<RecordKind, kKindCount> kRecordKinds = {{
    single(Kind::ModuleParam, "Analy_Q5k_Para", "Analy_Q5k_Para(Form1)", nullptr, 104, false, &Analy_Q5k_Para),
    single(Kind::DevDescrip, "Analy_DevDescrip", "Analy_DevDescrip(Form1)", "设备声明：", 82, false, &Analy_DevDescrip),
    // Sub-schedules are numbered from 0; the closing pair follows number 2.
    multi(Kind::SubSchedule, "Analy_SubSchedule", "Analy_SubSchedule(Form1)", nullptr, nullptr, 12, 3, 0, false, &Analy_SubSchedule),
    multi(Kind::StartEntity, "Analy_StartEntity", "Analy_StartEntity(Form1)", "功能块启动实体：", nullptr, 7, 119, 1, false, &Analy_StartEntity),

    multi(Kind::AI,    "Analy_AI",    "Analy_AI(Form1)",    "AI功能块：",    "AI",    69, 6,  0, true, &Analy_AI),
    multi(Kind::PID,   "Analy_PID",   "Analy_PID(Form1)",   "PID功能块：",   "PID",   88, 8,  0, true, &Analy_PID),
    multi(Kind::AO,    "Analy_AO",    "Analy_AO(Form1)",    "AO功能块：",    "AO",    77, 2,  0, true, &Analy_AO),
    multi(Kind::DI,    "Analy_DI",    "Analy_DI(Form1)",    "DI功能块：",    "DI",    47, 8,  0, true, &Analy_DI),
    multi(Kind::DO,    "Analy_DO",    "Analy_DO(Form1)",    "DO功能块：",    "DO",    44, 8,  0, true, &Analy_DO),
    multi(Kind::AND,   "Analy_AND",   "Analy_AND(Form1)",   "AND功能块：",   "AND",   43, 10, 0, true, &Analy_AND),
    multi(Kind::OR,    "Analy_OR",    "Analy_OR(Form1)",    "OR功能块：",    "OR",    42, 8,  0, true, &Analy_OR),
    multi(Kind::XOR,   "Analy_XOR",   "Analy_XOR(Form1)",   "XOR功能块：",   "XOR",   42, 8,  0, true, &Analy_XOR),
    multi(Kind::CMP,   "Analy_CMP",   "Analy_CMP(Form1)",   "CMP功能块：",   "CMP",   50, 8,  0, true, &Analy_CMP),
    multi(Kind::ADD,   "Analy_ADD",   "Analy_ADD(Form1)",   "ADD功能块：",   "ADD",   50, 4,  0, true, &Analy_ADD),
    multi(Kind::SUB,   "Analy_SUB",   "Analy_SUB(Form1)",   "SUB功能块：",   "SUB",   50, 4,  0, true, &Analy_SUB),
    multi(Kind::MUL,   "Analy_MUL",   "Analy_MUL(Form1)",   "MUL功能块：",   "MUL",   46, 4,  0, true, &Analy_MUL),
    multi(Kind::DIV,   "Analy_DIV",   "Analy_DIV(Form1)",   "DIV功能块：",   "DIV",   46, 4,  0, true, &Analy_DIV),
    multi(Kind::SQRT,  "Analy_SQRT",  "Analy_SQRT(Form1)",  "SQRT功能块：",  "SQRT",  42, 2,  0, true, &Analy_SQRT),
    multi(Kind::DTRIG, "Analy_DTRIG", "Analy_DTRIG(Form1)", "DTRIG功能块：", "DTRIG", 43, 8,  0, true, &Analy_DTRIG),
    multi(Kind::Timer, "Analy_Timer", "Analy_Timer(Form1)", "Timer功能块：", "Timer", 48, 4,  0, true, &Analy_Timer),
    multi(Kind::Count, "Analy_Count", "Analy_Count(Form1)", "Count功能块：", "Count", 48, 4,  0, true, &Analy_Count),
    multi(Kind::O2MB,  "Analy_O2MB",  "Analy_O2MB(Form1)",  "O2MB功能块：",  "O2MB",  43, 8,  0, true, &Analy_O2MB),
    multi(Kind::O2MF,  "Analy_O2MF",  "Analy_O2MF(Form1)",  "O2MF功能块：",  "O2MF",  42, 8,  0, true, &Analy_O2MF),
    single(Kind::H_CNT, "Analy_H_CNT", "Analy_H_CNT(Form1)", "H_CNT功能块：", 63,  true, &Analy_H_CNT),
    single(Kind::Trend, "Analy_Trend", "Analy_Trend(Form1)", "Trend功能块：", 43,  true, &Analy_Trend),
    single(Kind::Fuzz,  "Analy_Fuzz",  "Analy_Fuzz(Form1)",  "Fuzz功能块：",  164, true, &Analy_Fuzz),

    single(Kind::LinkObjHead, "Analy_LinkObjHead", "Analy_LinkObjHead(Form1)", "链接对象头定义：", 445, false, &Analy_LinkObjHead),
    multi(Kind::LinkObj, "Analy_LinkObj", "Analy_LinkObj(Form1)", "链接对象定义：", nullptr, 15, 437, 1, false, &Analy_LinkObj),
    multi(Kind::SlaveFlash, "Analy_SlaveFlash", "Analy_SlaveFlash(Form1)", nullptr, nullptr, 411, 16, 1, false, &Analy_SlaveFlash),
    multi(Kind::SlaveLink, "Analy_SlaveLink", "Analy_SlaveLink(Form1)", "链接对象定义：", nullptr, 15, 2416, 1, false, &Analy_SlaveLink),
}};
// clang-format on

}  // namespace qmx::project
