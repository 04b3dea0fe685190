#pragma once
// A growable list of trivially copyable values, like std::vector but with room that can be filled
// directly: the cutter writes into reserved storage through a pointer and then commits the new
// length, so that no element is written twice. Storage comes from operator new and is kept across
// `clear()`, which is what lets one cutter run every cut without allocating once it is warm.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>

namespace slicing {

template <typename T>
class PodList {
  static_assert(std::is_trivially_copyable_v<T>, "PodList holds plain values only");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned values need another allocator");

 public:
  PodList() = default;
  explicit PodList(std::size_t capacity) { reserve(capacity); }
  PodList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  PodList(const PodList& other) { assign(other.begin(), other.end()); }
  PodList(PodList&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  PodList& operator=(const PodList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  PodList& operator=(PodList&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~PodList() { Release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  operator std::span<const T>() const { return {data_, size_}; }
  std::span<const T> span() const { return {data_, size_}; }

  // Empties the list; the storage stays.
  void clear() { size_ = 0; }

  // Makes room for at least `capacity` elements in all (growing by at least half when it grows).
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) Grow(std::max(capacity, capacity_ + capacity_ / 2));
  }

  void push_back(const T& value) {
    if (size_ == capacity_) {
      const T copy = value;  // `value` may live in the storage being replaced
      Grow(std::max<std::size_t>(8, capacity_ * 2));
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = value;
  }

  template <typename It>
  void assign(It first, It last) {
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    size_ = 0;
    reserve(count);
    std::copy(first, last, data_);
    size_ = count;
  }

  // Sets the length to `count` without writing the new elements: the caller has filled (or will
  // fill) them through data(). `count` must not exceed the capacity.
  void CommitSize(std::size_t count) { size_ = count; }

  // Sets the length to `count`, growing the storage when needed; new elements are not written.
  void ResizeUninitialized(std::size_t count) {
    reserve(count);
    size_ = count;
  }

 private:
  void Grow(std::size_t capacity) {
    T* fresh = static_cast<T*>(::operator new(capacity * sizeof(T)));
    if (size_ > 0) std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_), size_ * sizeof(T));
    Release();
    data_ = fresh;
    capacity_ = capacity;
  }
  void Release() {
    if (data_) ::operator delete(data_);
    data_ = nullptr;
    capacity_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace slicing
