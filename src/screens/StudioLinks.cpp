/*
 * Sets StudioLinks up as a static configuration, read through Instance().
 */
#include "screens/StudioLinks.h"

#include "storage/StaticConfigRead.h"

namespace ss {

SS_STATIC_CONFIG(StudioLinks);

}  // namespace ss
