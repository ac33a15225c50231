// placeholder until the window shell lands
