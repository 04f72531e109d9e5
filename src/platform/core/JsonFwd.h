// The JSON library's declarations alone, for headers that name nlohmann::json without using it.
#pragma once

#include <nlohmann/json_fwd.hpp>
