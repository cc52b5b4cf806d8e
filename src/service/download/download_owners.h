#pragma once

// Whose download records are read: the signed-in agent's. A sign-out
// leaves nobody's; the download managers stop that agent's transfers then.

// Makes the signed-in agent the owner of the records (Resouce), once for
// the process; safe to call again.
void installDownloadOwner();

// The records of earlier versions, which name no agent, go to the agent
// remembered for automatic sign-in once he is signed in, their files moved
// into his folders; with no agent remembered they are deleted with their
// files. Answers how many records it gave or deleted.
int adoptEarlierDownloads();
