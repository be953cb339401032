// Reading a parsed tree the way the document object's members report it: a node's text form,
// elements by name at any depth, and nodes by path. Text is UTF-8, as pugixml keeps it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace qovxml {

// The node's text form: an element with its attributes and contents, written back with the
// five markup characters (and CR, LF, TAB in attribute values) as references so that the
// text parses to the same node again; an element without contents closes itself ("<a/>"). For
// the document, each top-level node followed by CR LF. An attribute as name="value".
std::string NodeXml(const pugi::xpath_node& node);

// Every element below root (at any depth, root itself excluded) named name, or every element
// for "*", in document order.
std::vector<pugi::xpath_node> ElementsByTagName(pugi::xml_node root, std::string_view name);

enum class SelectStatus { kOk, kBadQuery, kNoMemory };

// The nodes the path query selects from context, in document order; with firstOnly at most
// the first of them.
SelectStatus SelectNodes(pugi::xml_node context, std::string_view query, bool firstOnly,
                         std::vector<pugi::xpath_node>* selected);

}  // namespace qovxml
