#pragma once
// VLTLOSGenParallelTask: one task that every worker of the line-of-sight
// pool runs at once (VLTLOSGenParallelTaskDispatcher). Run is called on
// each worker; the object is shared read-only and deleted after all are done.

class VLTLOSGenParallelTask {
 public:
  virtual ~VLTLOSGenParallelTask() = default;
  virtual void Run() = 0;
};

// Runs a parameterless member function of T on the object.
template <class T>
class VLTLOSGenParallelTaskDelegate : public VLTLOSGenParallelTask {
 public:
  using Body = void (T::*)();
  VLTLOSGenParallelTaskDelegate(T* object, Body body) : m_object(object), m_body(body) {}
  void Run() override { (m_object->*m_body)(); }

 private:
  T* m_object;
  Body m_body;
};
