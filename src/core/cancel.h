// Long work that the user may stop: the work asks now and then whether it should, and stops
// by throwing ECancelled, so whoever started it keeps nothing of it.
#pragma once

#include <exception>
#include <stop_token>

class ECancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Cancelled"; }
};

inline void StopIfAsked(const std::stop_token& stop) {
  if (stop.stop_requested()) throw ECancelled();
}
