-- Older unit codes: dmcod is the current code of a unit of RZQ93, dmcod_old
-- the code an older database used for it. Restoring an older database copies
-- this table into it and converts its unit codes through it.
create table R_rzq93_A_rzq93old (
  dmcod     varchar(255) COLLATE NOCASE,
  dmcod_old varchar(255) COLLATE NOCASE,
  dmcpt     varchar(255) COLLATE NOCASE,
  primary key(dmcod)
);
