INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1');
