/*
 * Registers LayoutElement as a component type; the class itself only holds data.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/core/FieldIO.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(LayoutElement);

}  // namespace ss
