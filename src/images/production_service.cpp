/*
 * Creates production data service instances through a factory, turning a missing factory or a null
 * instance into a kServiceNotInstalled Failure, and narrows a SaveParameters answer to 16 bits.
 */
#include "images/production_service.h"

#include <limits>

#include "platform/failure.h"

namespace qmx::images {

std::unique_ptr<ProductionService> noProductionService() { throw Failure(kServiceNotInstalled); }

std::unique_ptr<ProductionService> createProductionService(const ProductionServiceFactory& factory) {
    if (!factory) throw Failure(kServiceNotInstalled);
    auto service = factory();
    if (!service) throw Failure(kServiceNotInstalled);
    return service;
}

std::int16_t saveResult(std::int64_t answer) {
    // An answer of 40000 is above 32767 and fails with the overflow text; -5 comes back as -5.
    if (answer < std::numeric_limits<std::int16_t>::min() || answer > std::numeric_limits<std::int16_t>::max())
        throw Failure(failtext::kOverflow);
    return static_cast<std::int16_t>(answer);
}

}  // namespace qmx::images
