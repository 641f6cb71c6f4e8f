// The body whose animation is drawn for a mount item worn on the mount layer.
#pragma once

// 200 for items that are not known mounts.
int GetMountBody(int mountGraphic);
