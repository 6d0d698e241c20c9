// The production data service as the program holds it: the default of this
// port, the conversions of its answers.
#include <gtest/gtest.h>

#include "images/production_service.h"
#include "common/param_separator.h"
#include "platform/cp936.h"
#include "platform/failure.h"

namespace qmx::images {
namespace {

TEST(ProductionService, DefaultFactoryFailsWithNotInstalled) {
    for (const ProductionServiceFactory& f : {ProductionServiceFactory(noProductionService), ProductionServiceFactory()}) {
        try {
            createProductionService(f);
            FAIL() << "created";
        } catch (const Failure& e) {
            EXPECT_STREQ(e.what(), "生产数据服务未安装");
        }
    }
    // a factory that hands back nothing is no service either
    EXPECT_THROW(createProductionService([] { return std::unique_ptr<ProductionService>(); }), Failure);
}

TEST(ProductionService, UploadAnswerMustFitSixteenBits) {
    EXPECT_EQ(saveResult(1), 1);
    EXPECT_EQ(saveResult(-1), -1);
    EXPECT_EQ(saveResult(32767), 32767);
    EXPECT_EQ(saveResult(-32768), -32768);
    EXPECT_THROW(saveResult(32768), Failure);
    EXPECT_THROW(saveResult(70000), Failure);
    EXPECT_THROW(saveResult(-32769), Failure);
}

// Texts cross as UTF-8; the separator is what the file's byte 0x80 reads as.
TEST(ProductionService, SeparatorIsTheCodePageCharacterOfByte0x80) {
    EXPECT_EQ(platform::cp936ToUtf8("\x80"), std::string(common::kParamSeparator));
    EXPECT_EQ(platform::utf8ToCp936(common::kParamSeparator), "\x80");
}

}  // namespace
}  // namespace qmx::images
