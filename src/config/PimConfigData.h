// Every record of the game's configuration (namespace Pim::Config). They are plain values:
// PimConfig holds them and picks the per-group entries.
#pragma once

#include "config/ApiKeys.h"
#include "config/DynamicData.h"
#include "config/LocalNotificationItem.h"
#include "config/ServerUrls.h"
#include "config/StaticData.h"
