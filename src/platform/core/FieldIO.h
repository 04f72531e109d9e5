// Glue between a component type's Fields(v) and prefab component records.
//
// In a prefab a Ref field holds a path from the root of the prefab it was written in:
// "@" (the root), "@Panel/Start" (an object), "@Panel/Start:Button" (the first component of
// that registered type on it), or null. A Ref to a component type given an object path takes
// the object's first component of that type. Copies of live objects carry references as
// {"$id": n}, the instance id of the original target. PrefabReader turns either form into an
// object of the copy being built; PrefabWriter turns a live target into one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Json.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

class PrefabReader {
 public:
  virtual ~PrefabReader() = default;
  // The object or component a path names, or null (logged) when it names nothing.
  virtual Object* ResolvePath(std::string_view path, const json_io::Trail& trail) = 0;
  // The copy of the original with this id, or the original itself when it lies outside the
  // copied tree; null when it is gone.
  virtual Object* ResolveId(uint64_t id) = 0;
  // Names the record being read, for log lines.
  virtual std::string Where() const = 0;
  // A prepared component is about to read, for a copy, a value of its record number `layer`
  // (in the order the records apply): references are taken from where that record was
  // written.
  virtual void BindLayer(size_t /*layer*/) {}
  // A trail whose source is Where(), asked for only when a line is logged.
  json_io::Trail TrailHere() const {
    return json_io::Trail(
        this, [](const void* reader) { return static_cast<const PrefabReader*>(reader)->Where(); });
  }

  template <class T>
  bool ReadRef(JsonView in, Ref<T>& ref, json_io::Trail& trail) {
    Object* target = nullptr;
    if (in.isNull()) {
      ref = {};
      return true;
    }
    if (in.isString()) {
      target = ResolvePath(in.asString(), trail);
    } else if (JsonView id = in.find("$id"); id.isNumberUnsigned()) {
      target = ResolveId(id.asUnsigned());
    } else {
      return false;
    }
    ref = Cast<T>(target, trail);
    return true;
  }

 private:
  template <class T>
  static Ref<T> Cast(Object* target, const json_io::Trail& trail) {
    if (!target) return {};
    if constexpr (std::is_same_v<T, GameObject>) {
      if (auto* go = dynamic_cast<GameObject*>(target)) return Ref<T>(go);
      if (auto* c = dynamic_cast<Component*>(target)) return Ref<T>(&c->gameObject());
    } else if constexpr (std::is_base_of_v<Component, T>) {
      if (auto* t = dynamic_cast<T*>(target)) return Ref<T>(t);
      if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (auto& c : go->components())
          if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
      }
    } else {
      if (auto* t = dynamic_cast<T*>(target)) return Ref<T>(t);
    }
    json_io::Warn(trail, "names " + DescribeTarget(*target) + ", which is no " +
                             TypeRegistry::SimpleName(typeid(T)));
    return {};
  }
  static std::string DescribeTarget(const Object& target);
};

class PrefabWriter {
 public:
  struct Code {
    enum Kind { None, Path, Id } kind = None;
    std::string path;
    uint64_t id = 0;
  };
  virtual ~PrefabWriter() = default;
  virtual Code Encode(const Object* target) = 0;

  template <class T>
  void WriteRef(JsonWriter out, const Ref<T>& ref) {
    const Object* target = nullptr;
    if (ref) target = static_cast<const Object*>(ref.get());
    Code code = Encode(target);
    if (code.kind == Code::Path) {
      out.String(code.path);
    } else if (code.kind == Code::Id) {
      out.Object();
      out.Member("$id").Unsigned(code.id);
    } else {
      out.Null();
    }
  }
};

template <class T>
concept CompleteType = requires {
  sizeof(T);
};

template <class T>
[[deprecated(
    "a Ref<T> field is only read and written where T is a complete type: include T's header in "
    "the .cpp that registers the component")]] void
RefTargetIsIncomplete() {}

// The reference glue as seen by one component type. Everything instantiated for its fields
// carries Owner, so it is made once, in the file that registers Owner, with the types that
// file knows; a target type only declared there is reported instead of miscompiled.
template <class Owner>
struct OwnerRefs {
  PrefabReader* reader = nullptr;
  PrefabWriter* writer = nullptr;

  template <class T>
  bool ReadRef(JsonView in, Ref<T>& ref, json_io::Trail& trail) {
    if constexpr (CompleteType<T>) {
      return reader->ReadRef(in, ref, trail);
    } else {
      RefTargetIsIncomplete<T>();
      json_io::Warn(trail, "cannot be set: its target type is incomplete where " +
                               TypeRegistry::SimpleName(typeid(Owner)) + " is registered");
      return true;
    }
  }

  template <class T>
  void WriteRef(JsonWriter out, const Ref<T>& ref) {
    if constexpr (CompleteType<T>) {
      writer->WriteRef(out, ref);
    } else {
      RefTargetIsIncomplete<T>();
      Log::Warning("A reference of " + TypeRegistry::SimpleName(typeid(Owner)) +
                   " is not copied: its target type is incomplete where it is registered");
      out.Null();
    }
  }
};

// What a template's component records set, read once for every copy of the template: for
// each field a record names, in declaration order, either its value as the records leave it
// (converted once, copied into each copy), or, for a value that can hold references (which
// must point into each copy), the records' JSON, read again for every copy. A field that one
// record sets with references is read from its JSON for every later record too, so the
// records still apply in their order. `warned`: preparing logged something.
struct PreparedRecord {
  struct Step {
    size_t field = 0;  // position in Fields(v)
    size_t layer = 0;  // the record it came from
    std::shared_ptr<const void> value;
    JsonView json;  // set when read for every copy
  };
  std::vector<Step> steps;  // by field, then in record order
  bool warned = false;
};

namespace field_io_detail {

template <class F>
bool CanHoldRef();

// Whether a record type has a field that can hold a reference; asked of a default record.
template <class F>
bool RecordCanHoldRef() {
  if constexpr (std::is_default_constructible_v<F>) {
    F probe{};
    bool any = false;
    ForEachField(probe, [&any](std::string_view, auto& field) {
      any = any || CanHoldRef<std::remove_cvref_t<decltype(field)>>();
    });
    return any;
  } else {
    return true;  // cannot be looked into: read for every copy
  }
}

template <class F>
bool CanHoldRef() {
  using namespace reflect;
  if constexpr (IsRef<F>::value)
    return true;
  else if constexpr (IsVector<F>::value || IsStdArray<F>::value || IsOptional<F>::value)
    return CanHoldRef<typename F::value_type>();
  else if constexpr (IsStringMap<F>::value)
    return CanHoldRef<typename F::mapped_type>();
  else if constexpr (HasFields<F>) {
    static const bool holds = RecordCanHoldRef<F>();
    return holds;
  } else
    return false;
}

// The trail of a preparing read: it names the record as the reader does and notes that a
// line was logged.
struct NotingWhere {
  const PrefabReader* reader;
  mutable bool noted = false;
  static std::string Describe(const void* self);
};

}  // namespace field_io_detail

// A component record's members are the type's fields; "type" and "$id" are the record's own,
// so a field named "type" is written "type_" there (see json_io::MemberName).
template <class T>
struct FieldIO {
  static void Read(Component& component, const nlohmann::json& record, PrefabReader& reader) {
    json_io::Trail trail = reader.TrailHere();
    OwnerRefs<T> refs{&reader, nullptr};
    const JsonView in(record);
    if (!json_io::ReadRecord(in, static_cast<T&>(component), refs, trail, true))
      json_io::WarnMismatch(trail, in.typeName(), "an object");
  }
  static void Write(Component& component, nlohmann::json& record, PrefabWriter& writer) {
    OwnerRefs<T> refs{nullptr, &writer};
    json_io::WriteRecord(JsonWriter(record), static_cast<const T&>(component), refs, true);
  }

  // The records are read in their order into a fresh T, whose fields then hold what every
  // copy's fields would hold after the same reads.
  static void Prepare(const nlohmann::json* const* records, size_t count, PrefabReader& reader,
                      PreparedRecord& out) {
    using PreparedStep = PreparedRecord::Step;
    field_io_detail::NotingWhere where{&reader};
    json_io::Trail trail(&where, &field_io_detail::NotingWhere::Describe);
    json_io::NoRefs noRefs;
    auto proto = std::make_unique<T>();
    std::vector<std::vector<PreparedStep>> byField;
    std::vector<bool> perCopy;
    for (size_t layer = 0; layer < count; ++layer) {
      const JsonView record(*records[layer]);
      if (!record.isObject()) {
        json_io::WarnMismatch(trail, record.typeName(), "an object");
        continue;
      }
      size_t index = 0;
      ForEachField(*proto, [&](std::string_view name, auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        const size_t i = index++;
        JsonView member = record.find(json_io::MemberName(name, true));
        if (!member) return;
        if (byField.size() <= i) {
          byField.resize(i + 1);
          perCopy.resize(i + 1, false);
        }
        if (perCopy[i] || field_io_detail::CanHoldRef<F>()) {
          perCopy[i] = true;
          byField[i].push_back({i, layer, nullptr, member});
          return;
        }
        trail.Push(name);
        json_io::ReadInto(member, field, noRefs, trail);
        trail.Pop();
        // The value so far replaces the ones before: it was read on top of them.
        byField[i].clear();
        byField[i].push_back({i, layer, std::make_shared<const F>(field), JsonView()});
      });
    }
    out.steps.clear();
    for (auto& steps : byField)
      for (auto& step : steps) out.steps.push_back(std::move(step));
    out.warned = where.noted;
  }

  static void Apply(Component& component, const PreparedRecord& prepared, PrefabReader& reader) {
    if (prepared.steps.empty()) return;
    json_io::Trail trail = reader.TrailHere();
    OwnerRefs<T> refs{&reader, nullptr};
    const PreparedRecord::Step* step = prepared.steps.data();
    const PreparedRecord::Step* end = step + prepared.steps.size();
    size_t index = 0;
    ForEachField(static_cast<T&>(component), [&](std::string_view name, auto& field) {
      using F = std::remove_cvref_t<decltype(field)>;
      const size_t i = index++;
      for (; step != end && step->field == i; ++step) {
        if (step->json) {
          reader.BindLayer(step->layer);
          trail.Push(name);
          json_io::ReadInto(step->json, field, refs, trail);
          trail.Pop();
        } else {
          field = *static_cast<const F*>(step->value.get());
        }
      }
    });
  }
};

template <class T>
bool RegisterComponent(const char* name) {
  ComponentType type;
  type.name = name;
  type.type = std::type_index(typeid(T));
  type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  type.read = &FieldIO<T>::Read;
  type.write = &FieldIO<T>::Write;
  type.prepare = &FieldIO<T>::Prepare;
  type.apply = &FieldIO<T>::Apply;
  return TypeRegistry::Register(std::move(type));
}

}  // namespace ss

#define SS_COMPONENT_CAT2(a, b) a##b
#define SS_COMPONENT_CAT(a, b) SS_COMPONENT_CAT2(a, b)
#define SS_COMPONENT(T)                                                              \
  [[maybe_unused]] static const bool SS_COMPONENT_CAT(ss_registered_, __COUNTER__) = \
      ::ss::RegisterComponent<T>(#T)
