// Glue between a component type's Fields(v) and prefab component records.
//
// In a prefab a Ref field holds a path from the root of the prefab it was written in:
// "@" (the root), "@Panel/Start" (an object), "@Panel/Start:Button" (the first component of
// that registered type on it), or null. A Ref to a component type given an object path takes
// the object's first component of that type. Copies of live objects carry references as
// {"$id": n}, the instance id of the original target. PrefabReader turns either form into an
// object of the copy being built; PrefabWriter turns a live target into one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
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
  // A trail whose source is Where(), asked for only when a line is logged.
  json_io::Trail TrailHere() const {
    return json_io::Trail(
        this, [](const void* reader) { return static_cast<const PrefabReader*>(reader)->Where(); });
  }

  template <class J, class T>
  bool ReadRef(const J& in, Ref<T>& ref, json_io::Trail& trail) {
    Object* target = nullptr;
    if (in.is_null()) {
      ref = {};
      return true;
    }
    if (in.is_string()) {
      target = ResolvePath(in.template get_ref<const typename J::string_t&>(), trail);
    } else if (auto id = in.is_object() ? in.find("$id") : in.end();
               id != in.end() && id->is_number_unsigned()) {
      target = ResolveId(id->template get<uint64_t>());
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

  template <class J, class T>
  void WriteRef(J& out, const Ref<T>& ref) {
    const Object* target = nullptr;
    if (ref) target = static_cast<const Object*>(ref.get());
    Code code = Encode(target);
    if (code.kind == Code::Path) {
      out = code.path;
    } else if (code.kind == Code::Id) {
      out = J::object();
      out["$id"] = code.id;
    } else {
      out = nullptr;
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

  template <class J, class T>
  bool ReadRef(const J& in, Ref<T>& ref, json_io::Trail& trail) {
    if constexpr (CompleteType<T>) {
      return reader->ReadRef(in, ref, trail);
    } else {
      RefTargetIsIncomplete<T>();
      json_io::Warn(trail, "cannot be set: its target type is incomplete where " +
                               TypeRegistry::SimpleName(typeid(Owner)) + " is registered");
      return true;
    }
  }

  template <class J, class T>
  void WriteRef(J& out, const Ref<T>& ref) {
    if constexpr (CompleteType<T>) {
      writer->WriteRef(out, ref);
    } else {
      RefTargetIsIncomplete<T>();
      Log::Warning("A reference of " + TypeRegistry::SimpleName(typeid(Owner)) +
                   " is not copied: its target type is incomplete where it is registered");
      out = nullptr;
    }
  }
};

// A component record's members are the type's fields; "type" and "$id" are the record's own,
// so a field named "type" is written "type_" there (see json_io::MemberName).
template <class T>
struct FieldIO {
  static void Read(Component& component, const nlohmann::json& record, PrefabReader& reader) {
    json_io::Trail trail = reader.TrailHere();
    OwnerRefs<T> refs{&reader, nullptr};
    if (!json_io::ReadRecord(record, static_cast<T&>(component), refs, trail, true))
      json_io::WarnMismatch(trail, record.type_name(), "an object");
  }
  static void Write(Component& component, nlohmann::json& record, PrefabWriter& writer) {
    OwnerRefs<T> refs{nullptr, &writer};
    json_io::WriteRecord(record, static_cast<const T&>(component), refs, true);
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
  return TypeRegistry::Register(std::move(type));
}

}  // namespace ss

#define SS_COMPONENT_CAT2(a, b) a##b
#define SS_COMPONENT_CAT(a, b) SS_COMPONENT_CAT2(a, b)
#define SS_COMPONENT(T)                                                           \
  [[maybe_unused]] static const bool SS_COMPONENT_CAT(ss_registered_, __LINE__) = \
      ::ss::RegisterComponent<T>(#T)
