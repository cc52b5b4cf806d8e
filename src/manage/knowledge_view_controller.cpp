#include "manage/knowledge_view_controller.h"

void KnowledgeViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("知识库");
}
