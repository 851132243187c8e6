// SharedValue<T>: one byte or word shared between the polling thread and the
// main thread, read and written whole. It keeps the size of T so the records
// that hold it keep their on-disk layout, and copies like a plain field.
#pragma once

#include <atomic>

template <typename T>
class SharedValue {
 public:
  SharedValue(T v = T()) : value_(v) {}
  SharedValue(const SharedValue& other) : value_(other.load()) {}
  SharedValue& operator=(const SharedValue& other) {
    store(other.load());
    return *this;
  }
  SharedValue& operator=(T v) {
    store(v);
    return *this;
  }
  operator T() const { return load(); }

  T load() const { return value_.load(std::memory_order_relaxed); }
  void store(T v) { value_.store(v, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
  static_assert(sizeof(std::atomic<T>) == sizeof(T), "shared values keep the size of their type");
};
