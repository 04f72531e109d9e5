/*
 * Registers the RawImage component, whose fields are declared in its header.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(RawImage);

}  // namespace ss
