// The one place through which the game reports to the analytics service (design,
// progression, resource and ad events, custom dimensions, A/B values) and to the attribution
// service (event tokens from the configuration). It fixes the vocabulary: how ids are joined,
// which names are used, which values the service is told to allow.
//
// The persistent "PimAnalytics" object is made by a start-up hook before the first scene
// loads (ahead of the other services' hooks, so their first reports find the service
// started); its component initialises the service, registers the custom-dimension values and
// sets dimension 02 to "Google" as it is created. Tests put their doubles in the slots
// (Analytics::Use, Attribution::Use) and call OnRuntimeInitialized themselves.
//
// Everything lives in the current Runtime. Nothing throws to callers.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/sdk/Attribution.h"

namespace ss {

class PimAnalytics {
 public:
  // Makes the "PimAnalytics" object with its component, kept across scene loads. A second
  // call in the same Runtime does nothing.
  static void OnRuntimeInitialized();

  // Registers an allowed value of custom dimension 01, 02 or 03 once (exact comparison).
  static void ValidateCustomeDimension(int index, const std::string& value);
  // Custom dimension 01 becomes "group_" + the group clamped to 0..3.
  static void SetGroup(int index);

  struct Design {
    // The design event state + ":" + eventName, without a value.
    static void NewEvent(const std::string& state, const std::string& eventName);
  };

  struct ABTest {
    // Run after each delivery of remote values that finds them ready; assign to replace.
    static std::function<void()>& OnRecieved();

    // Before the values are ready: `defaultValue`, silently. Then the service's value (or the
    // default when it has none), logged with the default it replaced.
    static std::string Get(const std::string& key, const std::string& defaultValue);
    // The text form read as a 32-bit integer; empty or not a number gives `defaultValue`.
    static int Get(const std::string& key, int defaultValue);
    // The value of "group"; also sets custom dimension 01 from it (SetGroup). Not clamped.
    static int GetGroup(int defaultValue);
  };

  struct Levels {
    // Progression "Levels" / season / level with status complete and score `stars`.
    static void Complete(const std::string& season, const std::string& level, int stars);
    // Progression "Levels" / season / level with status fail and score 0.
    static void Fail(const std::string& season, const std::string& level);
    static void Complete(int season, int level, int stars);
    static void Fail(int season, int level);
  };

  struct Resources {
    // Registers the currency and the item type with the service, once each.
    static void Validate(const std::string& name, const std::string& gate);
    // Resource events of currency `name`, item type `gate` and item id `item`.
    static void Source(const std::string& name, const std::string& gate, const std::string& item,
                       float amount);
    static void Sink(const std::string& name, const std::string& gate, const std::string& item,
                     float amount);
  };

  struct Ad {
    // The ad network's name sent with every ad event; "abr" by default.
    static std::string& sdkName();

    struct Rewarded {
      static void Requested(const std::string& placement);
      static void Loaded(const std::string& placement);
      static void Showed(const std::string& placement);
      static void Succeeded(const std::string& placement);
    };
    struct Interstitial {
      static void Requested(const std::string& placement);
      static void Loaded(const std::string& placement);
      static void Showed(const std::string& placement);
    };
    struct Banner {
      static void Requested(const std::string& placement);
      static void Loaded(const std::string& placement);
      static void Showed(const std::string& placement);
    };
    // Design events "ad:cross:show:" / "ad:cross:clicked:" + the name without spaces, in
    // lower case (ASCII letters; other characters stay), with value 1. An empty name is a
    // caller's fault: logged, nothing sent.
    struct Cross {
      static void Show(const std::string& name);
      static void Clicked(const std::string& name);
      static std::string Normalised(const std::string& name);
    };
  };

  struct Metrix {
    // Tokens of 8 characters or more are refused with a warning; an empty one is skipped.
    static constexpr size_t kMaxTokenLength = 7;

    static void NewEvent(const std::string& eventName);
    static void NewEvent(const std::string& eventName,
                         const Attribution::Attributes& customAttributes);
    // The milestone pair of the level just won: 6 sends levelEnd5 then levelEnd5Unique, 11
    // the levelEnd10 pair, 21 levelEnd20, 51 levelEnd50; any other level sends nothing.
    static void NewEvenetPlayerWinLevel(int winLevel);
  };

  // The component of the "PimAnalytics" object.
  class PimAnalyticsMono : public Component {
   public:
    int ExecutionOrder() const override { return -9999; }

   protected:
    void Awake() override;
  };

  // The remote-configuration handler: when the values are ready, runs ABTest::OnRecieved
  // and logs the whole content when it is 5 characters or longer.
  static void OnRemoteConfigsUpdated();
};

}  // namespace ss
