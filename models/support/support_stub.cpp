// The support libraries that the simulator loads before every model library.
// Ours need nothing from them, so each is this empty library under its own name;
// they must export no model entry point, since a look-up on a model library
// would also search them.
namespace {
[[maybe_unused]] const char kSupportLibrary[] = "support library";
}
