// The registrar: runs registration scripts against the class registry.
//
// A script names keys under a root (HKCR or HKEY_CLASSES_ROOT) in nested braces:
//
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove {CLSID-TEXT} = s 'Example Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// A key is a name (a word or 'quoted text'), optionally preceded by NoRemove or ForceRemove,
// followed optionally by "= s 'default value'" and by a braced list of subkeys and
// "val Name = s 'text'" values. In quoted text '' stands for one quote. Words end at
// whitespace, '=' or a quote; a word made only of braces is that many braces. Keywords (NoRemove,
// ForceRemove, Delete, val, s, the roots) match without regard to case; a quoted name is never a
// keyword. %NAME% in any name or text is replaced by the caller's value for NAME (case
// matters; %% is one '%'); the replacement is text, never script syntax. Only string values
// (s) are supported.
//
// Registering creates every key and sets every value, deleting ForceRemove keys whole first.
// Unregistering deletes every key of the script with its whole tree, except NoRemove keys,
// which stay with their default value while their named values and the subkeys the script
// names under them are removed; missing keys are no error. A script is applied as one change
// of the registry: it is parsed completely first, and a syntax error or a failure changes
// nothing.
#pragma once

#include <map>
#include <string>

#include "qovcom/hresult.h"

// Replacement values by name, e.g. {"MODULE", "/usr/lib/x.so"}.
using RegistrarReplacements = std::map<std::string, std::string>;

// Runs a script forwards (registering) or backwards. S_OK on success; E_INVALIDARG for a null
// script or a syntax error (an unknown %NAME% included), with a message giving the line in
// *error when error is non-null; REGDB_E_READREGDB when the registry cannot be read (damaged
// included), REGDB_E_WRITEREGDB when it cannot be written, E_ACCESSDENIED when that is denied.
HRESULT RegistrarRun(const char* script, const RegistrarReplacements& replacements, bool registering,
                     std::string* error = nullptr);

// The absolute path of the shared library (or executable) that holds address, e.g. of a
// function of the calling module: the value for %MODULE%. "" when it cannot be found.
std::string ModulePathOfAddress(const void* address);
