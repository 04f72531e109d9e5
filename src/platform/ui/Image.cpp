/*
 * Registers Image as a component type; its members are defined inline.
 */
#include "platform/ui/Image.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Image);

}  // namespace ss
