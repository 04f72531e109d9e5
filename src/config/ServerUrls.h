// The configuration server's addresses. They come from the packaged asset only; a remote
// configuration text cannot change them.
#pragma once

#include <cstdint>
#include <string>

namespace ss::Pim::Config {

struct ServerUrls {
  // The cross-promotion list, read through CrossAdsUrl.
  std::string crossAds = "http://content.pimgames.com/ads/crossvideos.txt";
  // Folder of the remote configuration; the asset puts the game's own folder in place of
  // this placeholder. Read through ConfigUrl.
  std::string config = "http://content.pimgames.com/gamename/";
  // An IP-geolocation service answering JSON; nothing reads it yet.
  std::string ipInfo = "https://geo.pimgames.com/json";

  // crossAds + "?" + the tick count.
  std::string CrossAdsUrl() const;
  // config + the PimConfig asset's version + "/config.txt?" + the tick count.
  std::string ConfigUrl() const;

  // The local time in 100-nanosecond ticks since the start of year 1, as a decimal text. It
  // makes every address unique, so no cache on the way answers with an old copy.
  static std::string TickCount();

  template <class V>
  void Fields(V& v) {
    v("crossAds", crossAds);
    v("config", config);
    v("ipInfo", ipInfo);
  }

  friend bool operator==(const ServerUrls&, const ServerUrls&) = default;
};

}  // namespace ss::Pim::Config
