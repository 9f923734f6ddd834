#pragma once
// A vector whose copies share one block until one of them is changed (copy on write). Reading never
// copies; every change goes through a member that makes the block this copy's own first. The data set's
// vectors are held so: the command boundary keeps the set as it was before a command at the cost of a
// pointer, and a set that replaces it leaves the kept one untouched.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace wl {

template <class T>
class SharedVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = const_iterator;  // elements are changed through Edit() only

  SharedVector() = default;
  SharedVector(std::vector<T> v) : p_(Make(std::move(v))) {}  // NOLINT: a vector converts implicitly
  SharedVector(std::initializer_list<T> l) : p_(Make(std::vector<T>(l))) {}
  SharedVector(size_type n, const T& value) : p_(Make(std::vector<T>(n, value))) {}
  SharedVector& operator=(std::vector<T> v) {
    p_ = Make(std::move(v));
    return *this;
  }
  SharedVector& operator=(std::initializer_list<T> l) {
    p_ = Make(std::vector<T>(l));
    return *this;
  }

  // Reading.
  const std::vector<T>& Read() const { return p_ ? *p_ : Empty(); }
  operator const std::vector<T>&() const { return Read(); }  // NOLINT: reads as a vector
  const T& operator[](size_type i) const { return (*p_)[i]; }
  const T& at(size_type i) const { return Read().at(i); }
  size_type size() const { return p_ ? p_->size() : 0; }
  bool empty() const { return !p_ || p_->empty(); }
  const_iterator begin() const { return Read().begin(); }
  const_iterator end() const { return Read().end(); }
  const_iterator cbegin() const { return Read().begin(); }
  const_iterator cend() const { return Read().end(); }
  const T& front() const { return p_->front(); }
  const T& back() const { return p_->back(); }
  const T* data() const { return p_ ? p_->data() : nullptr; }

  // The block as this copy's own, to be changed in place (copied first while another copy shares it).
  std::vector<T>& Edit() {
    if (!p_) {
      p_ = std::make_shared<std::vector<T>>();
    } else if (p_.use_count() > 1) {
      p_ = std::make_shared<std::vector<T>>(*p_);
    }
    return *p_;
  }
  // Changes, each through Edit().
  void push_back(const T& x) { Edit().push_back(x); }
  void push_back(T&& x) { Edit().push_back(std::move(x)); }
  template <class... A>
  T& emplace_back(A&&... a) {
    return Edit().emplace_back(std::forward<A>(a)...);
  }
  void resize(size_type n) { Edit().resize(n); }
  void resize(size_type n, const T& value) { Edit().resize(n, value); }
  void assign(size_type n, const T& value) { p_ = Make(std::vector<T>(n, value)); }
  template <class It>
  void assign(It first, It last) {
    p_ = Make(std::vector<T>(first, last));
  }
  void reserve(size_type n) { Edit().reserve(n); }
  void clear() { p_.reset(); }
  void shrink_to_fit() { Edit().shrink_to_fit(); }
  void swap(SharedVector& other) noexcept { p_.swap(other.p_); }

  // Whether two copies share one block (nothing was changed in either since one was made from the other).
  bool SameBlock(const SharedVector& other) const { return p_ == other.p_; }

  bool operator==(const SharedVector& other) const { return p_ == other.p_ || Read() == other.Read(); }
  bool operator==(const std::vector<T>& other) const { return Read() == other; }

 private:
  static std::shared_ptr<std::vector<T>> Make(std::vector<T>&& v) {
    return std::make_shared<std::vector<T>>(std::move(v));
  }
  static const std::vector<T>& Empty() {
    static const std::vector<T> empty;
    return empty;
  }

  std::shared_ptr<std::vector<T>> p_;
};

}  // namespace wl
