#pragma once
// Registers the game's classes that have a class-wide instance with the field registry, so scenario
// paths ("GameManager.gemCount") and `dump` reach them. The launcher calls it once before the first
// scene loads; each subsystem adds its own classes in GameTypes.cpp, one line each.
namespace cr {

void RegisterGameTypes();

}  // namespace cr
