#pragma once

#include <memory>

class AgentVO;

// What the automatic sign-in needs of the application delegate: it hands over
// the agent record and removes the sign-in screen's view from the window. The
// application delegate implements it; the request layer finds it as the
// shared application's delegate.
class SignInHost {
 public:
  virtual ~SignInHost() = default;
  virtual void setAgentObj(std::shared_ptr<AgentVO> agent) = 0;
  virtual void removeSignInView() = 0;
};
