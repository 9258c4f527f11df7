// The C entry points of a model library, shared by the simulator (which resolves
// them by name) and the model libraries built here (which define them). Values
// cross as NUVO_UINTEGER pointers, so both sides must use the same value layout.
#pragma once

#include "support/nuvo_uinteger.h"

// A model instance; 0 means none.
typedef int ZmodHandle;

extern "C" {

typedef ZmodHandle (*zmod_create_model_fn)();
typedef int (*zmod_init_model_fn)(ZmodHandle handle);
typedef int (*zmod_delete_model_fn)(ZmodHandle handle);
typedef int (*zmod_add_string_parameter_information_fn)(ZmodHandle handle, const char* name, const char* text);
typedef int (*zmod_add_integer_parameter_information_fn)(ZmodHandle handle, const char* name, int value);
// connected: 0 or 1; a later call with 1 marks an input as driven.
typedef int (*zmod_add_port_information_fn)(ZmodHandle handle, const char* name, int connected, int width);
// Non-null for every declared output; valid until the caller has copied it.
typedef NUVO_UINTEGER* (*zmod_get_port_value_as_nuvo_int_fn)(ZmodHandle handle, const char* name);
// The library copies the value during the call.
typedef int (*zmod_set_port_value_by_nuvo_int_fn)(ZmodHandle handle, const char* name, const NUVO_UINTEGER* value);
typedef uint32_t (*zmod_get_port_value_fn)(ZmodHandle handle, const char* name);
typedef int (*zmod_set_port_value_fn)(ZmodHandle handle, const char* name, uint32_t value);
typedef int (*zmod_evaluate_model_fn)(ZmodHandle handle);

// The definitions a model library exports; the declarations keep them in step
// with the pointer types above.
#define ZMOD_EXPORT __attribute__((visibility("default")))
ZMOD_EXPORT ZmodHandle zmod_create_model();
ZMOD_EXPORT int zmod_init_model(ZmodHandle handle);
ZMOD_EXPORT int zmod_delete_model(ZmodHandle handle);
ZMOD_EXPORT int zmod_add_string_parameter_information(ZmodHandle handle, const char* name, const char* text);
ZMOD_EXPORT int zmod_add_integer_parameter_information(ZmodHandle handle, const char* name, int value);
ZMOD_EXPORT int zmod_add_port_information(ZmodHandle handle, const char* name, int connected, int width);
ZMOD_EXPORT NUVO_UINTEGER* zmod_get_port_value_as_nuvo_int(ZmodHandle handle, const char* name);
ZMOD_EXPORT int zmod_set_port_value_by_nuvo_int(ZmodHandle handle, const char* name, const NUVO_UINTEGER* value);
ZMOD_EXPORT uint32_t zmod_get_port_value(ZmodHandle handle, const char* name);
ZMOD_EXPORT int zmod_set_port_value(ZmodHandle handle, const char* name, uint32_t value);
ZMOD_EXPORT int zmod_evaluate_model(ZmodHandle handle);

} // extern "C"

// The eleven names in the order a model node resolves and keeps them.
namespace Zmod {
inline constexpr int kEntryPointCount = 11;
inline constexpr const char* kEntryPointNames[kEntryPointCount] = {
    "zmod_create_model",
    "zmod_init_model",
    "zmod_delete_model",
    "zmod_add_string_parameter_information",
    "zmod_add_integer_parameter_information",
    "zmod_add_port_information",
    "zmod_get_port_value_as_nuvo_int",
    "zmod_set_port_value_by_nuvo_int",
    "zmod_get_port_value",
    "zmod_set_port_value",
    "zmod_evaluate_model",
};
} // namespace Zmod
