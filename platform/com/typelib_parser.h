// Reads a type library description (format: typelib_format.md) into a LibraryModel and checks
// it: every rule the format states is enforced, and anything else is refused.
#pragma once

#include <memory>
#include <string_view>

#include "typelib_lexer.h"
#include "typelib_model.h"

namespace qovcom::typelib {

// Parses, checks and links a description. stdole is the standard library that "importlib
// stdole" makes available for bases (null while stdole itself is parsed). Throws
// DescriptionError for any malformed or inconsistent input.
std::unique_ptr<LibraryModel> ParseDescription(std::string_view text, const LibraryModel* stdole);

// The semantic half of ParseDescription: checks the parsed library and resolves its bases and
// implemented interfaces. Throws DescriptionError.
void CheckAndLinkLibrary(LibraryModel& library, const LibraryModel* stdole);

}  // namespace qovcom::typelib
